#pragma once
// Reading a record's text field by field: the top-level values are handed
// over as they stand, without building the record as one JSON object first.
// The limits and errors are those of deserialize_table.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/serialize.h"

namespace vk {

using RecordFields = std::vector<std::pair<std::string, Json>>;

// The fields in key order, each key once (a key given twice keeps its last
// value, as deserialize_table does); nullopt on malformed text, text beyond
// the limits or text that is not a record, with `error` saying why.
std::optional<RecordFields> deserialize_record_fields(const std::string& text, std::string* error = nullptr,
                                                      ParseLimits limits = {});

} // namespace vk
