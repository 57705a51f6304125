/*
 * Holds animation clips and turns their file form into playable form. Reflection fills the raw
 * curves, events and length; OnLoaded then checks them, resolves property names into tracks and
 * drops bad entries with a logged error. Clips built in code use AddCurve and AddEvent instead,
 * which skip those checks. Events are kept sorted by time on both routes, and Length depends on
 * that order.
 */
#include "host/anim/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "host/data/JsonRead.h"

namespace host {

namespace {

struct PropertyName {
    AnimatedProperty property;
    const char* name;
};

// Serves both directions of the name lookup. A new AnimatedProperty needs a row here and a larger
// array size; a size larger than the number of rows still compiles, but leaves null names that
// ParseAnimatedProperty would then compare with.
constexpr std::array<PropertyName, 14> kPropertyNames{{
    {AnimatedProperty::PositionX, "localPosition.x"},
    {AnimatedProperty::PositionY, "localPosition.y"},
    {AnimatedProperty::PositionZ, "localPosition.z"},
    {AnimatedProperty::RotationX, "localEulerAngles.x"},
    {AnimatedProperty::RotationY, "localEulerAngles.y"},
    {AnimatedProperty::RotationZ, "localEulerAngles.z"},
    {AnimatedProperty::ScaleX, "localScale.x"},
    {AnimatedProperty::ScaleY, "localScale.y"},
    {AnimatedProperty::ScaleZ, "localScale.z"},
    {AnimatedProperty::Active, "active"},
    {AnimatedProperty::ColourR, "colour.r"},
    {AnimatedProperty::ColourG, "colour.g"},
    {AnimatedProperty::ColourB, "colour.b"},
    {AnimatedProperty::ColourA, "colour.a"},
}};

constexpr const char* kPropertyList =
    "localPosition.x|y|z, localEulerAngles.x|y|z, localScale.x|y|z, active, colour.r|g|b|a or "
    "alpha";

// Paths are child names joined by '/'; "" is the animated object itself.
bool IsValidObjectPath(std::string_view path, std::string& why) {
    if (path.empty())
        return true;
    size_t start = 0;
    // For "Panel/Title" the first pass checks "Panel" and moves start to 6, and the second finds
    // no slash, checks "Title" and accepts. For "Panel/" the second segment is empty, so the path
    // is refused. `why` is written only on refusal.
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view segment = path.substr(start, slash - start);
        if (segment.empty()) {
            why = "an empty name (a leading, trailing or doubled '/')";
            return false;
        }
        if (segment == "." || segment == "..") {
            why = "\"" + std::string(segment) + "\" (paths only go down to descendants)";
            return false;
        }
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

// A loose check for events that name no component: it shows that some registered component type
// has the method, not that the object at the event's path carries such a component.
bool AnyComponentHasMethod(std::string_view method) {
    for (const auto& type : TypeRegistry::Get().Types()) {
        if (type->Category() == TypeCategory::Component && type->FindMethod(method))
            return true;
    }
    return false;
}

std::string Indexed(const char* list, size_t index, const char* field) {
    return std::string(list) + "[" + std::to_string(index) + "]." + field;
}

}  // namespace

const char* AnimatedPropertyName(AnimatedProperty property) {
    for (const auto& entry : kPropertyNames) {
        if (entry.property == property)
            return entry.name;
    }
    return "?";
}

std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
    // The alias is handled outside the table, so AnimatedPropertyName still gives "colour.a" for
    // this property.
    if (name == "alpha")
        return AnimatedProperty::ColourA;
    for (const auto& entry : kPropertyNames) {
        if (name == entry.name)
            return entry.property;
    }
    return std::nullopt;
}

// Picks the one stored argument that matches the method's parameter kind; the other fields are
// ignored, and a method without a parameter gets a default EventArg.
EventArg AnimationEvent::ArgumentFor(EventArg::Kind kind) const {
    switch (kind) {
        case EventArg::Kind::Bool:
            return EventArg::Bool(boolArg);
        case EventArg::Kind::Int:
            return EventArg::Int(intArg);
        case EventArg::Kind::Float:
            return EventArg::Float(floatArg);
        case EventArg::Kind::String:
            return EventArg::String(stringArg);
        case EventArg::Kind::None:
            break;
    }
    return {};
}

// m_tracks is not a field because it is derived from "curves" in OnLoaded.
void AnimationClip::Reflect(TypeBuilder<AnimationClip>& type) {
    type.Field("length", &AnimationClip::m_length)
        .Field("curves", &AnimationClip::m_curves)
        .Field("events", &AnimationClip::m_events);
}

float AnimationClip::Length() const {
    // Zero counts as an explicit length; only a negative value asks for the derived one.
    if (m_length >= 0)
        return m_length;
    float latest = 0;
    for (const Track& track : m_tracks) {
        // Takes the last key as the latest, which relies on the curve's keys being in time order.
        // With last keys at 1.5 and 0.8 and a last event at 2, the length is 2.
        if (!track.curve.Keys().empty())
            latest = std::max(latest, track.curve.Keys().back().time);
    }
    if (!m_events.empty())
        latest = std::max(latest, m_events.back().time);
    return latest;
}

void AnimationClip::SetLength(float seconds) {
    // NaN and infinity fall back to the derived length, so Length never returns them from here.
    m_length = std::isfinite(seconds) ? seconds : -1.0f;
}

AnimationClip& AnimationClip::AddCurve(std::string path, AnimatedProperty property,
                                       AnimationCurve curve) {
    // A source of -1 marks a track that has no entry in a file's "curves" list.
    m_tracks.push_back({std::move(path), property, std::move(curve), -1});
    return *this;
}

AnimationClip& AnimationClip::AddEvent(AnimationEvent event) {
    m_events.push_back(std::move(event));
    // Sorting on each addition keeps Events and Length right between calls, whatever order events
    // are added in.
    SortEvents();
    return *this;
}

void AnimationClip::SortEvents() {
    // A stable sort keeps events with the same time in the order they were listed or added.
    std::stable_sort(
        m_events.begin(), m_events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void AnimationClip::OnLoaded() {
    const DataSite site{Path(), {}, "AnimationClip", true};
    // Exactly -1 is the member's default for a derived length, so it passes without an error;
    // other negative values are logged and replaced by it.
    if (m_length < 0 && m_length != -1.0f) {
        LogDataError(site, "length", "expected a length of 0 seconds or more");
        m_length = -1;
    }

    m_tracks.clear();
    for (size_t i = 0; i < m_curves.size(); ++i) {
        AnimationCurveBinding& binding = m_curves[i];
        std::string why;
        if (!IsValidObjectPath(binding.path, why)) {
            LogDataError(site, Indexed("curves", i, "path"),
                         "bad object path \"" + binding.path + "\": " + why + "; curve ignored");
            continue;
        }
        std::optional<AnimatedProperty> property = ParseAnimatedProperty(binding.property);
        if (!property) {
            LogDataError(site, Indexed("curves", i, "property"),
                         "unknown property \"" + binding.property + "\" (expected " +
                             kPropertyList + "); curve ignored");
            continue;
        }
        if (binding.curve.Keys().empty()) {
            LogDataError(site, Indexed("curves", i, "curve"), "expected at least one key");
            continue;
        }
        // Moving the curve out is fine because m_curves is emptied after the loop. The source
        // keeps the file's index even when entries were dropped: if curves[1] is bad, curves[2]
        // becomes track 1 with source 2.
        m_tracks.push_back(
            {binding.path, *property, std::move(binding.curve), static_cast<int>(i)});
    }
    m_curves.clear();

    const float explicitLength = m_length;
    std::vector<AnimationEvent> events;
    for (size_t i = 0; i < m_events.size(); ++i) {
        AnimationEvent& event = m_events[i];
        std::string why;
        if (event.method.empty()) {
            LogDataError(site, Indexed("events", i, "method"),
                         "expected the name of a method; event ignored");
            continue;
        }
        // Written as a negated comparison so that NaN, which fails every ordering test, is refused
        // too and cannot upset the sort.
        if (!(event.time >= 0)) {
            LogDataError(site, Indexed("events", i, "time"),
                         "expected a time of 0 seconds or more; event ignored");
            continue;
        }
        // An event exactly at the end is kept: with a length of 2, a time of 2 stays and 2.1 is
        // dropped. A derived length sets no limit, as it stretches to the latest event.
        if (explicitLength >= 0 && event.time > explicitLength) {
            LogDataError(site, Indexed("events", i, "time"),
                         "the time lies past the clip's length; event ignored");
            continue;
        }
        if (!IsValidObjectPath(event.path, why)) {
            LogDataError(site, Indexed("events", i, "path"),
                         "bad object path \"" + event.path + "\": " + why + "; event ignored");
            continue;
        }
        if (!event.component.empty()) {
            // Looks in the type registry at load time, so component types must be registered
            // before clips that call them are loaded, or their events are dropped.
            const TypeInfo* type = TypeRegistry::Get().Find(event.component);
            if (!type || type->Category() != TypeCategory::Component) {
                LogDataError(site, Indexed("events", i, "component"),
                             "unknown component type \"" + event.component + "\"; event ignored");
                continue;
            }
            if (!type->FindMethod(event.method)) {
                LogDataError(site, Indexed("events", i, "method"),
                             "\"" + event.component + "\" has no event method \"" + event.method +
                                 "\"; event ignored");
                continue;
            }
        } else if (!AnyComponentHasMethod(event.method)) {
            LogDataError(
                site, Indexed("events", i, "method"),
                "no component type has an event method \"" + event.method + "\"; event ignored");
            continue;
        }
        events.push_back(std::move(event));
    }
    m_events = std::move(events);
    // Sorting waits until after the loop so that the indices in the error messages match the
    // positions in the file.
    SortEvents();
}

}  // namespace host
