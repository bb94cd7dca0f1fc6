#pragma once
// Geometry of the help forms and the widgets and entry builders with which
// a category draws its entry pages.
#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

class Doc;

// Form units. The entry area is where a category draws an entry page.
struct DocFormGeometry {
  double WIDTH = 15;
  double HEIGHT = 10.5;
  double ENTRY_START_X = 0;
  double ENTRY_START_Y = 0.5;
  double ENTRY_END_X = 15;
  double ENTRY_END_Y = 10;
  double ENTRY_WIDTH = 15;
  double ENTRY_HEIGHT = 9.5;
};

// One gallery picture: an item picture when `imagetype` is "item", else a texture.
struct DocImage {
  std::string image;
  std::string imagetype;
};

// Entry data of the text-and-gallery builder.
struct DocTextAndGallery {
  std::string text;
  std::vector<DocImage> images;
};

struct DocGallery {
  std::string formspec;
  double image_height = 0;
};

class DocWidgets {
public:
  explicit DocWidgets(Doc& doc) : doc_(doc) {}
  // A black box with a read-only scrolling text area over it; the text is escaped.
  std::string text(std::string_view text, std::optional<double> x = {}, std::optional<double> y = {},
                   std::optional<double> width = {}, std::optional<double> height = {}) const;
  // nullopt without a player name.
  std::optional<DocGallery> gallery(const std::vector<DocImage>& images, const std::string& player,
                                    std::optional<double> x = {}, std::optional<double> y = {},
                                    std::optional<double> aspect_ratio = {}, std::optional<double> width = {},
                                    std::optional<int> rows = {}, bool align_left = true,
                                    bool align_top = true) const;

private:
  Doc& doc_;
};

// Ready page builders; each fits a category's build_formspec.
class DocEntryBuilders {
public:
  explicit DocEntryBuilders(Doc& doc) : doc_(doc) {}
  // Data: a std::string.
  std::string text(const std::any& data, const std::string& player) const;
  // Data: a DocTextAndGallery.
  std::string text_and_gallery(const std::any& data, const std::string& player) const;
  // Data: ready form text (std::string).
  std::string formspec(const std::any& data, const std::string& player) const;

private:
  Doc& doc_;
};

// Numbers in form texts: the shortest text that reads back the same.
std::string form_number(double v);

} // namespace vk
