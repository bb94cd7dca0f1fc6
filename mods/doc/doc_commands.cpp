// The chat commands and the privilege of the help framework.
#include "engine/core/translate.h"
#include "mods/doc/doc.h"

namespace vk {

namespace {
// Builds the help framework's chat commands and its privilege as plain data for the engine wiring
// to register. The command callbacks hold a reference to the Doc, so it must outlive them.
const Translator S("doc");
} // namespace

std::vector<DocChatCommand> doc_chat_commands(Doc& doc) {
  return {
      {"helpform", S("Open a window providing help entries about Pavuno and more"), "",
       [&doc](const std::string& player, const std::string&) {
         doc.show_doc(player);
         // An empty answer keeps the chat quiet, as the opened form is the reply.
         return std::string();
       }},
      {"help_reveal", S("Reveal all hidden help entries to you"), "help_reveal",
       [&doc](const std::string& player, const std::string&) {
         return doc.mark_all_entries_as_revealed(player) ? S("All help entries revealed!")
                                                         : S("All help entries are already revealed.");
       }},
  };
}

DocPrivilege doc_reveal_privilege() {
  return {"help_reveal", S("Allows you to reveal all hidden help entries with /help_reveal"), false};
}

} // namespace vk
