#pragma once
// Shared helpers of the base module: form texts, and the owner and key test
// of owned nodes.
#include <optional>
#include <string>

namespace vk {

class Api;
class ItemStack;

// Gives every joining player the form prefix.
void register_form_prefix(Api& api);

// The form prefix every player gets at join: background colour and image,
// and the list colours.
std::string default_form_prefix();

// The survival inventory form text (uses the hotbar background helper).
std::string make_survival_form();

// The secret a key stack carries: its item metadata "secret", else the
// "secret" text field of a JSON object in its older data field. nullopt when
// neither gives a non-empty secret.
std::optional<std::string> key_secret(const ItemStack& key);

// Whether a wielded stack opens a lock with `lock_secret`: it must be a
// "default:key" whose secret equals the lock's. An empty secret on either
// side never matches, so an old key with an empty secret opens nothing.
bool key_opens_lock(const ItemStack& wielded, const std::string& lock_secret);

} // namespace vk
