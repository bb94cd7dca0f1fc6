#pragma once
// Where player records live between sessions. The record is text (JSON);
// the store only keeps it. Names reach a store only after validation.
#include <map>
#include <optional>
#include <string>

namespace vk {

// Letters, digits, '_' and '-', 1 to 20 characters.
bool valid_player_name(const std::string& name);

class PlayerStore {
public:
  virtual ~PlayerStore() = default;
  // The stored record, or nullopt when the player never played here.
  virtual std::optional<std::string> load(const std::string& name) = 0;
  virtual bool save(const std::string& name, const std::string& text) = 0;
  // Moves a record that could not be read out of the way, keeping it.
  virtual void keep_aside(const std::string& name, const std::string& text) = 0;
};

class MemoryPlayerStore : public PlayerStore {
public:
  std::optional<std::string> load(const std::string& name) override;
  bool save(const std::string& name, const std::string& text) override;
  void keep_aside(const std::string& name, const std::string& text) override;
  const std::map<std::string, std::string>& set_aside() const { return aside_; }

private:
  std::map<std::string, std::string> records_, aside_;
};

} // namespace vk
