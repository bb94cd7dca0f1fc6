#pragma once
// Names of the table "default" kept for callers written against older
// versions. Set last, once the nodes they read exist.

namespace vk {

struct DefaultTable;

void set_legacy_names(DefaultTable& table);

} // namespace vk
