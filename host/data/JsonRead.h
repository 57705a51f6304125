#pragma once
// Reading reflected values from parsed JSON, with errors that name the file,
// the object path, the component and the field, e.g.
//   scenes/M01.json: object "Gate/DoorLeft", component "BoxCollider", field "m_size": expected
//   an array of 3 numbers
// A value with any error leaves its field unchanged; the caller goes on.

#include <string>
#include <string_view>
#include "host/data/JsonDoc.h"

#include "host/data/Reflection.h"

namespace host {

// Where a value comes from, for error messages.
struct DataSite {
    std::string_view file;       // path under the assets root, e.g. "scenes/M01.json"
    std::string_view object;     // object path from the file's top level; empty for assets
    std::string_view component;  // component or asset type name; empty for object values
    bool asset = false;          // the file is an asset file
};

// "file: object "A/B", component "T", field "f"" (the parts that are set).
std::string DescribeSite(const DataSite& site, std::string_view field = {});
// Logs "<site>: <what>" as an error.
void LogDataError(const DataSite& site, std::string_view field, std::string_view what);

// Finds objects by path ("Root/Child") while a file is read.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    virtual GameObject* FindObject(std::string_view path) const = 0;
};

// Parses a data file's text, refusing input over the size and nesting limits; false
// with a readable reason in `error`. Never throws.
bool ParseJson(std::string text, JsonDocument& out, std::string& error);

// Reads `value` into `field` of `owner` (the type's own object, see
// TypeInfo::DataOf). Without a resolver, object and component references are
// refused. False (logged) on error, the field unchanged.
bool ReadField(const JsonValue& value, const FieldInfo& field, void* owner, const DataSite& site,
               const ReferenceResolver* refs);

// Reads each member of the JSON object `fields` into the field of that name;
// unknown names and bad values are logged and skipped. Returns the number of
// members that failed.
int ReadFields(const JsonValue& fields, const TypeInfo& type, void* owner, const DataSite& site,
               const ReferenceResolver* refs);

// Reads one value of `type` into `target`, reporting errors under `fieldName`.
bool ReadValue(const JsonValue& value, const ValueType& type, void* target,
               std::string_view fieldName, const DataSite& site, const ReferenceResolver* refs);

}  // namespace host
