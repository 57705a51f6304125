/*
 * Turns parsed JSON into reflected C++ values and checks the text limits before parsing.
 * ReadField, ReadFields and ReadValue all end in ReadInto, which lets a Reader fill a scratch copy
 * of the target and moves it over only on success. Inside the Reader, Value picks a method by the
 * field's kind, and records and lists call Value again for their parts. The Reader keeps a stack
 * of the names and indexes it is inside, which gives both the path in error messages and the depth
 * limit. An error is logged where it is found, and the callers above it only pass false on.
 */
#include "host/data/JsonRead.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <memory>

#include "host/core/Log.h"
#include "host/data/Assets.h"
#include "host/data/DataFiles.h"

namespace host {

using json = JsonValue;

// The separator is ": " until one part has been written and ", " after that, so any part may be
// missing: a file with only a field gives 'a.json: field "f"'. An asset site never prints its
// object, and its type name is labelled "asset" instead of "component".
std::string DescribeSite(const DataSite& site, std::string_view field) {
    std::string out(site.file);
    const char* sep = ": ";
    if (!site.asset && !site.object.empty()) {
        out.append(sep).append("object \"").append(site.object).append("\"");
        sep = ", ";
    }
    if (!site.component.empty()) {
        out.append(sep).append(site.asset ? "asset \"" : "component \"");
        out.append(site.component).append("\"");
        sep = ", ";
    }
    if (!field.empty())
        out.append(sep).append("field \"").append(field).append("\"");
    return out;
}

// An empty field is allowed and is left out of the message, as ReadFields does when the whole
// object is wrong.
void LogDataError(const DataSite& site, std::string_view field, std::string_view what) {
    std::string message = DescribeSite(site, field);
    message.append(": ").append(what);
    Log::Error(message);
}

// ---------------------------------------------------------------- parsing

bool ParseJson(std::string text, JsonDocument& out, std::string& error) {
    // The size is tested before Parse takes the text, so an oversized text costs no parsing. A
    // text of exactly the limit is accepted.
    if (text.size() > DataFiles::kMaxFileBytes) {
        error = "the text is larger than " + std::to_string(DataFiles::kMaxFileBytes) + " bytes";
        // Drops whatever the document held before, so that a refused text leaves a null root just
        // as a failed Parse does.
        out = JsonDocument();
        return false;
    }
    return out.Parse(std::move(text), DataFiles::kMaxJsonDepth, error);
}

// ---------------------------------------------------------------- values

namespace {

// Reads one value with everything nested in it. It keeps a reference to the site and views of the
// field name and the JSON keys, so these must outlive it. The static helpers log nothing and leave
// the message to their caller; the other readers have logged the reason by the time they return
// false. A null resolver means that object references, component references and event calls are
// refused.
class Reader {
public:
    Reader(const DataSite& site, const ReferenceResolver* refs, std::string_view field)
        : m_site(site), m_refs(refs), m_field(field) {}

    bool Value(const json& j, const ValueType& type, void* v);

private:
    // Returns false so that a reader can log and leave in one statement. The path is taken at this
    // moment, so it must be called while the Nest of the faulty part is still in scope.
    bool Fail(std::string_view what) {
        LogDataError(m_site, Path(), what);
        return false;
    }
    // The field and the members and elements nested in it, e.g. "m_list[2].speed".
    std::string Path() const {
        std::string path(m_field);
        for (const Segment& s : m_nested) {
            if (s.isIndex) {
                // A 64-bit index has at most 20 digits, so the conversion cannot run out of room.
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, s.index).ptr;
                path.append("[").append(digits, end).append("]");
            } else {
                path.append(".").append(s.name);
            }
        }
        return path;
    }

    // Only the JSON literals count: 0, 1 and "true" are refused.
    bool Bool(const json& j, bool& out) {
        if (!j.IsBool())
            return Fail("expected true or false");
        out = j.Bool();
        return true;
    }
    // Says nothing on failure, because Enum, Argument and ComponentRef try it and have their own
    // answer when it does not match.
    static bool Integer(const json& j, int64_t lo, int64_t hi, int64_t& out);
    bool Int(const json& j, int64_t lo, int64_t hi, int64_t& out) {
        if (Integer(j, lo, hi, out))
            return true;
        // The lower limit alone picks the message, which works because callers pass either the
        // full 32-bit or the full 64-bit range.
        return Fail(lo == INT32_MIN ? "expected an integer that fits 32 bits"
                                    : "expected an integer that fits 64 bits");
    }
    // Use the result only after true: on a value that is not finite, `out` has already been
    // written.
    static bool Number(const json& j, double& out) {
        if (!j.IsNumber())
            return false;
        out = j.Double();
        return std::isfinite(out);
    }
    static bool Float(const json& j, float& out) {
        double d;
        // The range is tested on the double, since casting one beyond the range of float is
        // undefined. 1e39 is refused here, as FLT_MAX is about 3.4e38.
        if (!Number(j, d) || std::fabs(d) > FLT_MAX)
            return false;
        out = static_cast<float>(d);
        return true;
    }
    // Numbers from an array of exactly n, or from an object's named members.
    static bool Floats(const json& j, const char* const* names, size_t n, float* out);
    bool Vector(const json& j, size_t n, float* out);
    bool Rotation(const json& j, Quaternion& out);
    bool ColorValue(const json& j, Color& out);
    bool Enum(const json& j, const EnumValueType& type, void* v);
    bool Curve(const json& j, AnimationCurve& out);
    bool Record(const json& j, const ValueType& type, void* v);
    bool List(const json& j, const ListValueType& type, void* v);
    bool ObjectRef(const json& j, void* v);
    bool ComponentRef(const json& j, const ComponentRefValueType& type, void* v);
    bool AssetRef(const json& j, const AssetRefValueType& type, void* v);
    bool Events(const json& j, EventList& out);
    bool Argument(const json& j, EventArg& out);
    GameObject* Resolve(const json& path);

    // Extends the field path for a nested value (".name" or "[index]") while it is read; the
    // path is written out only for an error.
    struct Segment {
        // For a member this views the key inside the JSON document, so nothing is copied while
        // reading goes well. It stays empty for an index.
        std::string_view name;
        size_t index;
        bool isIndex;
    };
    // Pushes a segment for the length of a scope. The destructor pops it on every way out, early
    // returns and exceptions included, so the stack always matches the part being read.
    struct Nest {
        Nest(Reader& r, std::string_view name) : reader(r) {
            r.m_nested.push_back({name, 0, false});
        }
        Nest(Reader& r, size_t index) : reader(r) { r.m_nested.push_back({{}, index, true}); }
        ~Nest() { reader.m_nested.pop_back(); }
        Reader& reader;
    };

    const DataSite& m_site;
    const ReferenceResolver* m_refs;
    std::string_view m_field;
    // Its size is also the nesting depth that Value tests.
    std::vector<Segment> m_nested;
};

bool Reader::Integer(const json& j, int64_t lo, int64_t hi, int64_t& out) {
    if (j.IsUnsigned()) {
        uint64_t u = j.Uint64();
        // The upper limit must not be negative or this cast would turn it into a huge number. The
        // lower limit needs no test here, as callers pass zero or less. 9223372036854775808 is one
        // above INT64_MAX and is refused even for a 64-bit field.
        if (u > static_cast<uint64_t>(hi))
            return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    // Unsigned values have returned above, so this handles the negative ones: with a lower limit
    // of 0, as for "index", -1 is refused.
    if (j.IsInteger()) {
        int64_t v = j.Int64();
        if (v < lo || v > hi)
            return false;
        out = v;
        return true;
    }
    if (j.IsFloat()) {
        // Integral floats ("3.0") are accepted; the range test comes before the cast.
        double d = j.Double();
        if (!std::isfinite(d) || d != std::floor(d))
            return false;
        // The limits are -2^63 and 2^63, which a double holds exactly. INT64_MAX itself would
        // round up to 2^63, so the upper test uses >= to keep that value away from the cast.
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return false;
        int64_t v = static_cast<int64_t>(d);
        if (v < lo || v > hi)
            return false;
        out = v;
        return true;
    }
    return false;
}

// On failure `out` may be partly filled, so callers must not use it then. `names` matters only for
// the object form.
bool Reader::Floats(const json& j, const char* const* names, size_t n, float* out) {
    if (j.IsArray()) {
        if (j.Size() != n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            if (!Float(j[i], out[i]))
                return false;
        }
        return true;
    }
    if (j.IsObject()) {
        // The exact count together with finding every name rules out extra members: for x, y and
        // z, an object with x, y and q has the right size but fails at z.
        if (j.Size() != n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            const json* it = j.Find(names[i]);
            if (!it || !Float(*it, out[i]))
                return false;
        }
        return true;
    }
    return false;
}

// For two numbers only the first two names are used, so {"x": 1, "y": 2} is a good Vector2, while
// an added "z" makes the count wrong.
bool Reader::Vector(const json& j, size_t n, float* out) {
    static const char* const kNames[] = {"x", "y", "z"};
    if (Floats(j, kNames, n, out))
        return true;
    return Fail(n == 2 ? "expected an array of 2 numbers" : "expected an array of 3 numbers");
}

// The JSON kind decides the meaning: an array is three Euler angles, an object is a quaternion. An
// array of four numbers is therefore refused and not taken as x, y, z, w.
bool Reader::Rotation(const json& j, Quaternion& out) {
    static const char* const kNames[] = {"x", "y", "z", "w"};
    float f[4];
    if (j.IsArray() && Floats(j, kNames, 3, f)) {
        out = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    if (j.IsObject() && Floats(j, kNames, 4, f)) {
        // Summed in double because the square of a large float does not fit a float: 1e30 squared
        // is 1e60.
        double m = std::sqrt(double(f[0]) * f[0] + double(f[1]) * f[1] + double(f[2]) * f[2] +
                             double(f[3]) * f[3]);
        // Dividing by a length near zero would give meaningless parts. A quaternion of any other
        // length is scaled to 1: (0, 0, 0, 2) has m = 2 and becomes (0, 0, 0, 1).
        if (!(m > 1e-6) || !std::isfinite(m))
            return Fail("the quaternion has no length");
        out = Quaternion(float(f[0] / m), float(f[1] / m), float(f[2] / m), float(f[3] / m));
        return true;
    }
    return Fail("expected Euler degrees [x, y, z] or a quaternion {\"x\", \"y\", \"z\", \"w\"}");
}

bool Reader::ColorValue(const json& j, Color& out) {
    // A string is only ever tried as a hex colour, so a bad one gets a message about that form
    // alone.
    if (j.IsString()) {
        if (Color::FromHex(j.CStr(), out))
            return true;
        return Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    static const char* const kNames[] = {"r", "g", "b", "a"};
    // Alpha starts at 1 and is overwritten only by a fourth number: [1, 0, 0] gives (1, 0, 0, 1).
    float f[4] = {0, 0, 0, 1};
    if (j.IsArray() && (j.Size() == 3 || j.Size() == 4) && Floats(j, kNames, j.Size(), f)) {
        out = Color(f[0], f[1], f[2], f[3]);
        return true;
    }
    return Fail("expected a colour [r, g, b] or [r, g, b, a] or \"#RRGGBB[AA]\"");
}

// Accepts a registered name or the number of a registered value; a number that matches no entry is
// refused. The number goes through Integer, so 2.0 works like 2.
bool Reader::Enum(const json& j, const EnumValueType& type, void* v) {
    const TypeInfo* info = type.Registered();
    if (!info)
        return Fail("the field's enum type is not registered");
    const EnumValue* value = nullptr;
    int64_t n = 0;
    if (j.IsString()) {
        value = info->FindEnumValue(std::string_view(j.Str()));
    } else if (Integer(j, INT64_MIN, INT64_MAX, n)) {
        value = info->FindEnumValue(n);
    }
    // Also reached for JSON of any other kind, since the value is then never looked up. The
    // message lists every registered name, as in "expected a value of E (A, B) or its number".
    if (!value) {
        std::string names;
        for (const EnumValue& e : info->EnumValues()) {
            names.append(names.empty() ? "" : ", ").append(e.name);
        }
        return Fail("expected a value of " + info->Name() + " (" + names + ") or its number");
    }
    type.Set(v, value->value);
    return true;
}

bool Reader::Curve(const json& j, AnimationCurve& out) {
    // Points at the array to read, which is either the value itself or the sole "keys" member of
    // an object.
    const json* keys = &j;
    if (j.IsObject()) {
        const json* it = j.Find("keys");
        if (!it || j.Size() != 1)
            return Fail("expected {\"keys\": [...]}");
        keys = it;
    }
    if (!keys->IsArray())
        return Fail("expected an array of keys");
    if (keys->Size() > DataFiles::kMaxListLength)
        return Fail("too many keys");
    // Keys are gathered here and the curve is built at the end, so a bad key leaves `out` as it
    // was.
    std::vector<Keyframe> frames;
    frames.reserve(keys->Size());
    for (const json& k : keys->Elements()) {
        Keyframe f;
        bool ok = false;
        // Two numbers are time and value with both tangents 0, so [0, 1] becomes {0, 1, 0, 0}.
        // Three numbers are refused, as it would be unclear which tangent was meant.
        if (k.IsArray() && (k.Size() == 2 || k.Size() == 4)) {
            float v[4] = {0, 0, 0, 0};
            ok = true;
            for (size_t i = 0; i < k.Size(); ++i)
                ok = ok && Float(k[i], v[i]);
            f = {v[0], v[1], v[2], v[3]};
        } else if (k.IsObject()) {
            ok = true;
            for (const auto& [name, value] : k.Members()) {
                // An unknown name gives a null slot, which fails the key. A tangent that is not
                // named keeps what a new Keyframe holds.
                float* slot = name == "time"         ? &f.time
                              : name == "value"      ? &f.value
                              : name == "inTangent"  ? &f.inTangent
                              : name == "outTangent" ? &f.outTangent
                                                     : nullptr;
                ok = ok && slot && Float(value, *slot);
            }
            // Time and value have no default here, so both must be written out.
            ok = ok && k.Contains("time") && k.Contains("value");
        }
        if (!ok) {
            return Fail(
                "expected keys {\"time\", \"value\", \"inTangent\", \"outTangent\"} of numbers "
                "(or [time, value] / [time, value, in, out])");
        }
        frames.push_back(f);
    }
    out = AnimationCurve(std::move(frames));
    return true;
}

// Only the members present in the JSON are written; the other fields of the record keep the values
// they had in the scratch copy.
bool Reader::Record(const json& j, const ValueType& type, void* v) {
    const TypeInfo* info = type.Registered();
    if (!info)
        return Fail("the field's record type is not registered");
    if (!j.IsObject())
        return Fail("expected an object of " + info->Name() + " fields");
    for (const auto& [name, value] : j.Members()) {
        const FieldInfo* field = info->FindField(name);
        // Pushed before the test below so that the message for an unknown field names that field
        // in its path.
        Nest nest(*this, name);
        if (!field)
            return Fail("unknown field of " + info->Name());
        if (!Value(value, *field->type, field->Get(v)))
            return false;
    }
    return true;
}

bool Reader::List(const json& j, const ListValueType& type, void* v) {
    if (!j.IsArray())
        return Fail("expected an array");
    // Tested before Resize, so the limit also bounds what a file can make the list allocate.
    if (j.Size() > DataFiles::kMaxListLength) {
        return Fail("the array has more than " + std::to_string(DataFiles::kMaxListLength) +
                    " elements");
    }
    // The list takes exactly the length of the JSON array; elements are then read in place and
    // never appended to the old ones.
    type.Resize(v, j.Size());
    for (size_t i = 0; i < j.Size(); ++i) {
        Nest nest(*this, i);
        if (!Value(j[i], type.Element(), type.At(v, i)))
            return false;
    }
    return true;
}

// Needs a resolver: it uses m_refs untested, so a caller must refuse a null one first. When it
// returns null the error is already logged and the caller only returns false.
GameObject* Reader::Resolve(const json& path) {
    if (!path.IsString()) {
        Fail("expected an object path (a string)");
        return nullptr;
    }
    const std::string p(path.Str());
    GameObject* go = m_refs->FindObject(p);
    if (!go)
        Fail("no object at path \"" + p + "\"");
    return go;
}

bool Reader::ObjectRef(const json& j, void* v) {
    auto& ref = *static_cast<Ref<GameObject>*>(v);
    // Tested before the resolver, so null clears a reference even where references are not
    // allowed.
    if (j.IsNull()) {
        ref.Reset();
        return true;
    }
    if (!m_refs)
        return Fail("object references are not allowed here");
    const json* path = &j;
    if (j.IsObject()) {
        const json* it = j.Find("path");
        // Requiring a single member refuses extra keys such as "type", which only component
        // references take.
        if (!it || j.Size() != 1)
            return Fail("expected a path or {\"path\": ...}");
        path = it;
    }
    GameObject* go = Resolve(*path);
    if (!go)
        return false;
    ref.Reset(go);
    return true;
}

// Accepts null, a plain path, or an object such as {"path": "Gate", "type": "BoxCollider",
// "index": 1}. Without "type" and "index" the pick is made with no named type and index 0.
bool Reader::ComponentRef(const json& j, const ComponentRefValueType& type, void* v) {
    if (j.IsNull()) {
        type.Set(v, nullptr);
        return true;
    }
    if (!m_refs)
        return Fail("component references are not allowed here");
    const json* path = &j;
    const TypeInfo* named = nullptr;
    int64_t index = 0;
    if (j.IsObject()) {
        for (const auto& [key, value] : j.Members()) {
            if (key == "path") {
                path = &value;
            } else if (key == "type") {
                if (!value.IsString())
                    return Fail("\"type\" must be a component type name");
                named = TypeRegistry::Get().Find(std::string_view(value.Str()));
                // The registry also holds types of other categories, so a name that is found must
                // still be a component type.
                if (!named || named->Category() != TypeCategory::Component) {
                    return Fail("unknown component type \"" + std::string(value.Str()) + "\"");
                }
            } else if (key == "index") {
                // The limit of 1048576 lets the index pass to int below without loss.
                if (!Integer(value, 0, 1 << 20, index)) {
                    return Fail("\"index\" must be a non-negative integer");
                }
            } else {
                return Fail("unknown key \"" + std::string(key) + "\" in a component reference");
            }
        }
        // Still pointing at the object itself means that no "path" member was seen.
        if (path == &j)
            return Fail("a component reference needs a \"path\"");
    }
    GameObject* go = Resolve(*path);
    if (!go)
        return false;
    Component* c = type.Pick(*go, named, static_cast<int>(index));
    // Nothing picked and a component that the field does not take give the same message. The path
    // is known to be a string here because Resolve succeeded.
    if (!c || !type.Set(v, c)) {
        return Fail("object \"" + std::string(path->Str()) + "\" has no " +
                    (named ? "\"" + named->Name() + "\" " : std::string()) +
                    "component of the field's type" + (index ? " at that index" : ""));
    }
    return true;
}

// Needs no resolver, since assets are loaded by path and not looked up among the objects of the
// file.
bool Reader::AssetRef(const json& j, const AssetRefValueType& type, void* v) {
    if (j.IsNull()) {
        type.Set(v, nullptr);
        return true;
    }
    if (!j.IsString())
        return Fail("expected an asset path (a string) or null");
    const std::string path(j.Str());
    std::shared_ptr<Asset> asset = Assets::Load(path);
    if (!asset)
        return Fail("asset \"" + path + "\" could not be loaded");
    if (!type.Set(v, asset)) {
        const TypeInfo* wanted = type.Registered();
        return Fail("asset \"" + path + "\" is not of the field's type" +
                    (wanted ? " \"" + wanted->Name() + "\"" : std::string()));
    }
    return true;
}

// The order of the tests sets the kind: 3 is an Int, 3.0 is a Float, and 3000000000, too large for
// 32 bits, falls through to Float. Null, arrays and objects match nothing, and the caller logs
// that.
bool Reader::Argument(const json& j, EventArg& out) {
    int64_t n = 0;
    if (j.IsBool()) {
        out = EventArg::Bool(j.Bool());
    } else if (j.IsInteger() && Integer(j, INT32_MIN, INT32_MAX, n)) {
        out = EventArg::Int(static_cast<int32_t>(n));
    } else if (float f; Float(j, f)) {
        out = EventArg::Float(f);
    } else if (j.IsString()) {
        out = EventArg::String(std::string(j.Str()));
    } else {
        return false;
    }
    return true;
}

bool Reader::Events(const json& j, EventList& out) {
    if (!j.IsArray())
        return Fail("expected an array of calls");
    if (!m_refs)
        return Fail("event targets are not allowed here");
    if (j.Size() > DataFiles::kMaxListLength)
        return Fail("too many calls");
    // The new calls replace the old ones. This works on the scratch copy, so a later bad call does
    // not lose the calls the field already has.
    out.Calls().clear();
    for (size_t i = 0; i < j.Size(); ++i) {
        Nest nest(*this, i);
        const json& c = j[i];
        if (!c.IsObject())
            return Fail("expected {\"target\", \"component\", \"method\", \"arg\"}");
        EventCall call;
        const MethodInfo* method = nullptr;
        const TypeInfo* type = nullptr;
        // Members come sorted by key, so "arg" is read before "method" is known. Checks that need
        // several members wait until after the loop.
        for (const auto& [key, value] : c.Members()) {
            if (key == "target") {
                GameObject* go = Resolve(value);
                if (!go)
                    return false;
                call.target.Reset(go);
            } else if (key == "component" || key == "method") {
                if (!value.IsString())
                    return Fail("\"" + std::string(key) + "\" must be a string");
                (key == "component" ? call.component : call.method) = value.Str();
            } else if (key == "arg") {
                if (!Argument(value, call.arg)) {
                    return Fail("\"arg\" must be a bool, a number or a string");
                }
            } else {
                return Fail("unexpected key \"" + std::string(key) + "\" in a call");
            }
        }
        if (!call.target)
            return Fail("a call needs a \"target\"");
        // Type and method names are checked while reading, so a misspelt one is reported with its
        // file and field. Whether the target has such a component is left to the time of the call.
        type = TypeRegistry::Get().Find(call.component);
        if (!type || type->Category() != TypeCategory::Component) {
            return Fail("unknown component type \"" + call.component + "\"");
        }
        method = type->FindMethod(call.method);
        if (!method) {
            return Fail("component type \"" + call.component + "\" has no method \"" + call.method +
                        "\"");
        }
        // A method without an argument accepts a call that gives one, and an Int fits a Float
        // method. The argument is stored as written; FitArgument converts it when the event is
        // invoked. These rules must agree with that function.
        bool fits = method->arg == EventArg::Kind::None || method->arg == call.arg.kind ||
                    (method->arg == EventArg::Kind::Float && call.arg.kind == EventArg::Kind::Int);
        if (!fits)
            return Fail("the argument does not fit method \"" + call.method + "\"");
        out.Calls().push_back(std::move(call));
    }
    return true;
}

// `v` must point to an object of exactly the C++ type that the kind stands for, since the casts
// below cannot check it.
bool Reader::Value(const json& j, const ValueType& type, void* v) {
    // The outermost value has an empty stack, so with a limit of N, parts up to N levels below it
    // are read and the next level is refused.
    if (m_nested.size() > static_cast<size_t>(DataFiles::kMaxValueDepth))
        return Fail("the value is nested too deeply");
    switch (type.Kind()) {
        case FieldKind::Bool:
            return Bool(j, *static_cast<bool*>(v));
        case FieldKind::Int32: {
            int64_t n;
            if (!Int(j, INT32_MIN, INT32_MAX, n))
                return false;
            *static_cast<int32_t*>(v) = static_cast<int32_t>(n);
            return true;
        }
        case FieldKind::Int64:
            // The target can be passed directly because Integer writes it only on success.
            return Int(j, INT64_MIN, INT64_MAX, *static_cast<int64_t*>(v));
        case FieldKind::Float:
            if (Float(j, *static_cast<float*>(v)))
                return true;
            return Fail("expected a finite number");
        case FieldKind::Double: {
            double d;
            if (!Number(j, d))
                return Fail("expected a finite number");
            *static_cast<double*>(v) = d;
            return true;
        }
        case FieldKind::String:
            if (!j.IsString())
                return Fail("expected a string");
            *static_cast<std::string*>(v) = j.Str();
            return true;
        case FieldKind::Vector2: {
            float f[2];
            if (!Vector(j, 2, f))
                return false;
            *static_cast<Vector2*>(v) = {f[0], f[1]};
            return true;
        }
        case FieldKind::Vector3: {
            float f[3];
            if (!Vector(j, 3, f))
                return false;
            *static_cast<Vector3*>(v) = {f[0], f[1], f[2]};
            return true;
        }
        case FieldKind::Quaternion:
            return Rotation(j, *static_cast<Quaternion*>(v));
        case FieldKind::Color:
            return ColorValue(j, *static_cast<Color*>(v));
        case FieldKind::Enum:
            return Enum(j, static_cast<const EnumValueType&>(type), v);
        case FieldKind::Curve:
            return Curve(j, *static_cast<AnimationCurve*>(v));
        case FieldKind::Record:
            return Record(j, type, v);
        case FieldKind::List:
            return List(j, static_cast<const ListValueType&>(type), v);
        case FieldKind::ObjectRef:
            return ObjectRef(j, v);
        case FieldKind::ComponentRef:
            return ComponentRef(j, static_cast<const ComponentRefValueType&>(type), v);
        case FieldKind::AssetRef:
            return AssetRef(j, static_cast<const AssetRefValueType&>(type), v);
        case FieldKind::Events:
            return Events(j, *static_cast<EventList*>(v));
    }
    // Reached only for a kind that has no case above.
    return Fail("unsupported field kind");
}

// Reads into a scratch copy and commits it only when the whole value was good.
bool ReadInto(const json& j, const ValueType& type, void* target, std::string_view fieldName,
              const DataSite& site, const ReferenceResolver* refs) {
    // The scratch object is held as a void pointer, so only the value type knows how to delete it.
    auto deleter = [&type](void* p) { type.Delete(p); };
    // Starts from the present value and not from an empty one, so that record fields missing in
    // the JSON survive the move back.
    std::unique_ptr<void, decltype(deleter)> scratch(type.NewCopy(target), deleter);
    bool ok = false;
    try {
        Reader reader(site, refs, fieldName);
        ok = reader.Value(j, type, scratch.get());
    } catch (const std::exception& e) {
        // Turns an exception thrown while reading into an ordinary logged failure, so the caller
        // can go on with the next field. The Reader and its stack are gone by now, so only the
        // field name is given.
        LogDataError(site, fieldName, std::string("the value cannot be read: ") + e.what());
        ok = false;
    }
    if (ok)
        type.MoveInto(scratch.get(), target);
    return ok;
}

}  // namespace

bool ReadValue(const json& value, const ValueType& type, void* target, std::string_view fieldName,
               const DataSite& site, const ReferenceResolver* refs) {
    return ReadInto(value, type, target, fieldName, site, refs);
}

bool ReadField(const json& value, const FieldInfo& field, void* owner, const DataSite& site,
               const ReferenceResolver* refs) {
    // The field's own name starts the path, and its address inside the owner is the target.
    return ReadInto(value, *field.type, field.Get(owner), field.name, site, refs);
}

int ReadFields(const json& fields, const TypeInfo& type, void* owner, const DataSite& site,
               const ReferenceResolver* refs) {
    if (!fields.IsObject()) {
        LogDataError(site, {}, "\"fields\" must be an object of field names");
        // Counts as one failure, because there are no members to count.
        return 1;
    }
    // Members succeed or fail one by one, in key order. If "a" reads well and "b" does not, "a"
    // keeps its new value and the result is 1.
    int failed = 0;
    for (const auto& [name, value] : fields.Members()) {
        const FieldInfo* field = type.FindField(name);
        if (!field) {
            LogDataError(site, name, "unknown field of " + type.Name());
            ++failed;
            continue;
        }
        if (!ReadField(value, *field, owner, site, refs))
            ++failed;
    }
    return failed;
}

}  // namespace host
