/*
 * Looks up the fixed numbered messages with a binary search over a table kept sorted by id, and a
 * compile-time check enforces that order. One form fills a caller's string and leaves it alone for
 * an unknown id. The other form returns a new string, which is empty for an unknown id.
 */
#include "core/messages.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace tessaro {

namespace {

// Text views string literals of static storage, so the whole table is constexpr and needs no
// allocation.
struct TLangEntry {
  int Id;
  std::string_view Text;
};

// Sorted by id. The wording, spelling included, is what users and the manual know;
// do not correct it.
constexpr TLangEntry kLangTable[] = {
    {8347, "Start New Mosaic Project?"},
    {8827, "This is not a Tessaro project"},
    {50000, "Do you want load pictures in sub directory?"},
    {90000, "Confirm"},
    {100884,
     "-= Beginner Mode =-\r\n"
     "Very easy to use, click a few buttons to get your photomosaic done.\r\n"
     "Standard Paper Size and Resolution for your choice\r\n"
     "We already set render parameters to most popular values to get fair quality.\r\n"
     "However, many advanced functions are disabled in this mode"},
    {100888,
     "-= Advance Mode =-\r\n"
     "More user defined parameters, you may need more practice to get better output quality\r\n"
     "Custom Paper Size and Resolution allowed\r\n"
     "Render parameters can be modified as your wish\r\n"
     "======================\r\n"
     "For more details, read the manual"},
    {654422, "File is missing"},
    {766334, "Save changes to current project?"},
    {766554, "Error"},
    {2929222, "Count"},
    {7763437, "You have not load any images for cells"},
    {9864234, "Caution"},
    {73247234, "Cell Aspect Ratio"},
    {87762231, "Photos in highlighted library"},
    {93498432, " cell images will be used to create final mosaic."},
    {653456789, "Photo Count"},
    {766324005, "Selected Photo Count"},
    {783247956, "Total"},
};

// Ids must rise strictly. An entry out of order or a duplicate fails the build, because a binary
// search cannot be relied on over an unsorted table.
constexpr bool SortedById() {
  for (std::size_t i = 1; i < std::size(kLangTable); ++i)
    if (kLangTable[i - 1].Id >= kLangTable[i].Id) return false;
  return true;
}
static_assert(SortedById(), "the lookup is a binary search");

}  // namespace

// lower_bound finds the first entry whose Id is not below id. For example, 90000 lands on
// "Confirm", while 90001 lands on the 100884 entry; its id differs, so text is left as it was.
void LangText(int id, std::string& text) {
  const auto* end = std::end(kLangTable);
  const auto* it = std::lower_bound(std::begin(kLangTable), end, id,
                                    [](const TLangEntry& e, int v) { return e.Id < v; });
  if (it != end && it->Id == id) text.assign(it->Text);
}

// Starts from an empty string, so an id not in the table yields empty text.
std::string LangText(int id) {
  std::string text;
  LangText(id, text);
  return text;
}

}  // namespace tessaro
