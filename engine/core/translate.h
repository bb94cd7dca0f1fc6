#pragma once
// Translation domains. Texts stay English; "@1".."@9" are replaced by the
// arguments, "@@" gives a literal "@".
#include <initializer_list>
#include <string>
#include <vector>

namespace vk {

std::string fill_placeholders(const std::string& text, const std::vector<std::string>& args);

class Translator {
public:
  explicit Translator(std::string domain) : domain_(std::move(domain)) {}
  const std::string& domain() const { return domain_; }
  std::string operator()(const std::string& text) const { return fill_placeholders(text, {}); }
  template <class... A>
  std::string operator()(const std::string& text, const A&... args) const {
    return fill_placeholders(text, {std::string(args)...});
  }

private:
  std::string domain_;
};

} // namespace vk
