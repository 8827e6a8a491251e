/*
 * Turns a JSON catalog file into CatalogData or throws a CatalogError that names the place and the
 * problem. DefaultPath picks the first existing file of SearchPaths, LoadFile reads a file under a
 * size limit, and Parse checks the text and builds the pages. Parse keeps a Place up to date as it
 * walks pages and entries, and the field readers report through it, so it has to be moved before a
 * page or entry is read. The first problem ends the load; no partly filled catalog is returned.
 */
#include "content/catalog/CatalogLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <system_error>

#include "engine/core/PrintableText.h"

namespace content {

namespace {

using Json = nlohmann::json;

// These tables serve both directions, reading the file and the ...Word functions. The count has to
// match the rows: too small does not compile, and too large leaves a row with an empty word that
// an empty text in the file would match.
constexpr std::array<std::pair<std::string_view, GoodsShape>, 10> GoodsShapes{{
    {"bag", GoodsShape::Bag},
    {"box", GoodsShape::Box},
    {"can", GoodsShape::Can},
    {"bottle", GoodsShape::Bottle},
    {"carton", GoodsShape::Carton},
    {"jar", GoodsShape::Jar},
    {"fruit", GoodsShape::Fruit},
    {"bread", GoodsShape::Bread},
    {"cup", GoodsShape::Cup},
    {"tube", GoodsShape::Tube},
}};
constexpr std::array<std::pair<std::string_view, FurnitureShape>, 7> FurnitureShapes{{
    {"shelf", FurnitureShape::Shelf},
    {"rack", FurnitureShape::Rack},
    {"fridge", FurnitureShape::Fridge},
    {"bigfridge", FurnitureShape::BigFridge},
    {"freezer", FurnitureShape::Freezer},
    {"plant", FurnitureShape::Plant},
    {"cashier", FurnitureShape::Cashier},
}};
constexpr std::array<std::pair<std::string_view, Delivery>, 3> Deliveries{{
    {"box", Delivery::SmallBox},
    {"bigbox", Delivery::BigBox},
    {"inside", Delivery::InsideRoom},
}};

// Lists a table's words for messages, as in "box", "bigbox", "inside", so a new row appears in
// them by itself.
template <class Table>
std::string Choices(const Table& table) {
  std::string out;
  for (const auto& [word, value] : table) {
    if (!out.empty()) out += ", ";
    out += "\"" + std::string(word) + "\"";
  }
  return out;
}

// Describes a value for the end of a "must be ..., not ..." message: scalars are quoted with their
// value, lists and objects are only named, as they may be long.
std::string KindOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::string: return "the text \"" + value.get<std::string>() + "\"";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + value.dump();
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "a value of another kind";
  }
}

// Says where in the file a check is, so every message names the place.
class Place {
 public:
  explicit Place(std::string file) : file_(std::move(file)) {}

  // Indexes count from 0, messages from 1. Clearing the entry keeps a fault in the new page's own
  // fields from being blamed on the last entry of the page before.
  void AtPage(size_t index, const std::string& name) {
    page_ = "page " + std::to_string(index + 1) + (name.empty() ? "" : " \"" + name + "\"");
    entry_.clear();
  }
  void AtEntry(size_t index, const std::string& name) {
    entry_ = "entry " + std::to_string(index + 1) + (name.empty() ? "" : " \"" + name + "\"");
  }

  // Joins the parts known so far, for example: catalog.json: page 2 "Drinks", entry 3 "Cola",
  // field "price" is missing. Since it never returns, callers go on after a check as if it had
  // passed, and Word needs no return at its end.
  [[noreturn]] void Fail(std::string_view field, std::string_view problem) const {
    std::string message = file_ + ": ";
    if (!page_.empty()) message += page_ + ", ";
    if (!entry_.empty()) message += entry_ + ", ";
    message += "field \"" + std::string(field) + "\" " + std::string(problem);
    throw CatalogError(message);
  }

 private:
  std::string file_;
  std::string page_;
  std::string entry_;
};

// The result refers into the given object, so it is valid only as long as that object is.
const Json& Required(const Json& object, std::string_view field, const Place& place) {
  auto it = object.find(field);
  if (it == object.end()) place.Fail(field, "is missing");
  return *it;
}

// Refuses unknown keys, so a misspelt optional field such as "addToBaskt" is reported and not
// silently read as absent.
void OnlyKnownFields(const Json& object, std::initializer_list<std::string_view> known, const Place& place) {
  for (const auto& [key, value] : object.items()) {
    bool found = false;
    for (std::string_view k : known) found = found || key == k;
    if (!found) place.Fail(key, "is not a field of the catalog (a misspelling?)");
  }
}

std::string Text(const Json& object, std::string_view field, const Place& place, bool allowEmpty = false) {
  const Json& value = Required(object, field, place);
  if (!value.is_string()) place.Fail(field, "must be a text, not " + KindOf(value));
  std::string text = value.get<std::string>();
  // Callers that have a better message for an empty text, or accept one, pass allowEmpty.
  if (!allowEmpty && text.empty()) place.Fail(field, "must not be empty");
  // Names reach the log and the saved records as they are.
  if (!engine::IsPrintable(text)) place.Fail(field, "must not hold control characters, as in \"" + text + "\"");
  return text;
}

// Names and icons are fields of the saved "/"-separated record lines.
void RecordSafe(const std::string& text, std::string_view field, const Place& place) {
  // A "/" inside a name would split its record into one field too many, and a line break would end
  // the record early.
  if (text.find_first_of("/\r\n") != std::string::npos)
    place.Fail(field, "must not contain \"/\" or a line break, as in \"" + text + "\"");
}

// An absent flag counts as false, but one of the wrong type is an error: "true" in quotes is
// refused.
bool Flag(const Json& object, std::string_view field, const Place& place) {
  auto it = object.find(field);
  if (it == object.end()) return false;
  if (!it->is_boolean()) place.Fail(field, "must be true or false, not " + KindOf(*it));
  return it->get<bool>();
}

template <class Table>
auto Word(const Json& object, std::string_view field, const Table& table, const Place& place) {
  // Empty text is let through here so that it fails below with the list of accepted words. The
  // comparison is exact, so "Box" does not match "box".
  std::string text = Text(object, field, place, true);
  for (const auto& [word, value] : table)
    if (word == text) return value;
  place.Fail(field, "must be one of " + Choices(table) + ", not \"" + text + "\"");
}

// Returns nothing for a malformed text and leaves the message to ColorField, which knows the field
// and the place.
std::optional<engine::Color> ParseColor(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  float channels[3];
  for (int i = 0; i < 3; ++i) {
    // Digits stand in pairs after the "#", at 1 and 2, 3 and 4, 5 and 6.
    int hi = hex(text[1 + 2 * i]), lo = hex(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Maps 0..255 to 0..1: "#FF8000" gives 1, about 0.502 and 0.
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return engine::Color(channels[0], channels[1], channels[2], 1);
}

engine::Color ColorField(const Json& object, std::string_view field, const Place& place) {
  std::string text = Text(object, field, place, true);
  auto color = ParseColor(text);
  if (!color) place.Fail(field, "must be a colour written #RRGGBB, not \"" + text + "\"");
  return *color;
}

float Price(const Json& object, const Place& place) {
  const Json& value = Required(object, "price", place);
  if (!value.is_number()) place.Fail("price", "must be a number, not " + KindOf(value));
  double price = value.get<double>();
  // The range is checked on the double, before the value is narrowed to float, so rounding cannot
  // carry a price across a limit unnoticed.
  if (!std::isfinite(price) || price < CatalogLoader::MinPrice || price > CatalogLoader::MaxPrice)
    place.Fail("price", "must be from 0.01 to " + std::to_string(static_cast<int>(CatalogLoader::MaxPrice)) +
                            ", not " + value.dump());
  return static_cast<float>(price);
}

int32_t Level(const Json& object, const Place& place) {
  const Json& value = Required(object, "level", place);
  // A number written with a fraction passes when the fraction is zero: 3.0 is level 3, while 2.5
  // is refused.
  bool whole = value.is_number_integer() || value.is_number_unsigned() ||
               (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>());
  if (!whole) place.Fail("level", "must be a whole number, not " + KindOf(value));
  double level = value.get<double>();
  // Compared as a double, since a huge number has to be refused before the cast; converting a
  // value outside int32_t's range is undefined.
  if (level < 1 || level > CatalogLoader::MaxLevel)
    place.Fail("level", "must be from 1 to " + std::to_string(CatalogLoader::MaxLevel) + ", not " + value.dump());
  return static_cast<int32_t>(level);
}

// Reads the model for a delivery that is already known, because the delivery decides which shape
// table applies. The shape member of the other kind keeps its default, so readers have to look at
// isFurniture first.
CatalogModel Model(const Json& entry, Delivery delivery, const Place& place) {
  const Json& value = Required(entry, "model", place);
  if (!value.is_object()) place.Fail("model", "must be an object with a name, a shape and a colour, not " + KindOf(value));
  // Fields of the model are named with their path so the message points at them.
  Json flat = Json::object();
  // The copy changes only the keys, "shape" becoming "model.shape", and the shared readers then
  // work on it as on any other object.
  for (const auto& [key, v] : value.items()) flat["model." + key] = v;
  OnlyKnownFields(flat, {"model.name", "model.shape", "model.color", "model.accent"}, place);

  CatalogModel model;
  model.name = Text(flat, "model.name", place);
  RecordSafe(model.name, "model.name", place);
  // Both "bigbox" and "inside" bring furniture. A "shelf" with delivery "box" therefore fails, and
  // the message lists the goods shapes.
  model.isFurniture = delivery != Delivery::SmallBox;
  std::string shape = Text(flat, "model.shape", place, true);
  bool known = false;
  if (model.isFurniture) {
    for (const auto& [word, s] : FurnitureShapes)
      if (word == shape) model.furniture = s, known = true;
    if (!known)
      place.Fail("model.shape", "must be a furniture shape (" + Choices(FurnitureShapes) + ") for a \"" +
                                    std::string(DeliveryWord(delivery)) + "\" delivery, not \"" + shape + "\"");
  } else {
    for (const auto& [word, s] : GoodsShapes)
      if (word == shape) model.goods = s, known = true;
    if (!known)
      place.Fail("model.shape",
                 "must be a goods shape (" + Choices(GoodsShapes) + ") for a \"box\" delivery, not \"" + shape + "\"");
  }
  model.color = ColorField(flat, "model.color", place);
  // Without an accent the colour is taken 60% of the way to white: a channel of 0.5 becomes 0.8.
  model.accent = flat.contains("model.accent") ? ColorField(flat, "model.accent", place)
                                               : engine::Color::Lerp(model.color, engine::Color::White(), 0.6f);
  return model;
}

std::string LineColumn(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;  // count characters, not UTF-8 continuation bytes
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

// The "?" is reached only by a value that has no row in the table, such as a newly added one.
std::string_view DeliveryWord(Delivery delivery) {
  for (const auto& [word, value] : Deliveries)
    if (value == delivery) return word;
  return "?";
}
std::string_view GoodsShapeWord(GoodsShape shape) {
  for (const auto& [word, value] : GoodsShapes)
    if (value == shape) return word;
  return "?";
}
std::string_view FurnitureShapeWord(FurnitureShape shape) {
  for (const auto& [word, value] : FurnitureShapes)
    if (value == shape) return word;
  return "?";
}

// Messages may quote file text that no check has seen yet, such as an unknown key or a page name,
// so the whole message goes through PrintableText here, once for all throwers.
CatalogError::CatalogError(const std::string& message) : std::runtime_error(engine::PrintableText(message)) {}

CatalogData CatalogLoader::Parse(std::string_view text, std::string_view fileName) {
  const std::string file(fileName);
  Json root;
  try {
    // parse_error derives from Json::exception, so its handler has to stand first or the position
    // would be lost.
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // The library's own words after its "[json.exception...]" tag.
    std::string detail = e.what();
    // The cut at the first ": " also drops the library's own position, which LineColumn replaces.
    // Without that separator the text is kept whole.
    if (auto colon = detail.find(": "); colon != std::string::npos) detail = detail.substr(colon + 2);
    // The library counts bytes from 1 and LineColumn takes an offset from 0, hence the step back,
    // with 0 left as it is.
    throw CatalogError(file + ": not valid JSON at " + LineColumn(text, e.byte > 0 ? e.byte - 1 : 0) + " (" +
                       detail + ")");
  } catch (const Json::exception& e) {
    // A number beyond what a double holds ("1e400") is thrown as another kind.
    std::string detail = e.what();
    if (auto close = detail.find("] "); close != std::string::npos) detail = detail.substr(close + 2);
    throw CatalogError(file + ": not valid JSON (" + detail + ")");
  }

  Place place(file);
  if (!root.is_object()) place.Fail("pages", "must be inside an object: the file holds " + KindOf(root));
  OnlyKnownFields(root, {"pages"}, place);
  const Json& pages = Required(root, "pages", place);
  if (!pages.is_array() || pages.empty()) place.Fail("pages", "must be a list of at least one page");

  CatalogData data;
  data.file = file;
  // Declared outside the page loop, so a repeated icon or model name is found across pages too.
  std::set<std::string> icons, models;
  for (size_t p = 0; p < pages.size(); ++p) {
    const Json& pageJson = pages[p];
    // Looks at the name before it is checked, so that even a complaint about another field can
    // quote it. The tests come first because reading a missing key of a const object is undefined;
    // without a usable name the page goes by its number alone.
    place.AtPage(p, pageJson.is_object() && pageJson.contains("name") && pageJson["name"].is_string()
                        ? pageJson["name"].get<std::string>()
                        : "");
    if (!pageJson.is_object()) place.Fail("name", "is missing: the page is " + KindOf(pageJson) + ", not an object");
    OnlyKnownFields(pageJson, {"name", "entries"}, place);
    CatalogPage page;
    page.name = Text(pageJson, "name", place);
    const Json& entries = Required(pageJson, "entries", place);
    if (!entries.is_array() || entries.empty()) place.Fail("entries", "must be a list of at least one entry");

    for (size_t i = 0; i < entries.size(); ++i) {
      const Json& e = entries[i];
      // Same early look at the name as for the page.
      place.AtEntry(i, e.is_object() && e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : "");
      if (!e.is_object()) place.Fail("name", "is missing: the entry is " + KindOf(e) + ", not an object");
      OnlyKnownFields(e, {"name", "description", "price", "level", "icon", "delivery", "addToBasket", "model"}, place);

      CatalogEntry entry;
      entry.name = Text(e, "name", place);
      RecordSafe(entry.name, "name", place);
      entry.description = Text(e, "description", place, true);
      entry.price = Price(e, place);
      entry.level = Level(e, place);
      entry.icon = Text(e, "icon", place);
      RecordSafe(entry.icon, "icon", place);
      // insert reports false in second when the icon was already there.
      if (!icons.insert(entry.icon).second)
        place.Fail("icon", "\"" + entry.icon + "\" is used by an earlier entry; saved goods find their entry by it");
      entry.delivery = Word(e, "delivery", Deliveries, place);
      entry.addToBasket = Flag(e, "addToBasket", place);
      // Runs after both fields are read, since it is their combination that is refused; the other
      // two deliveries accept either value.
      if (entry.delivery == Delivery::BigBox && !entry.addToBasket)
        place.Fail("addToBasket", "must be true for a \"bigbox\" delivery: a big box holds exactly one piece");
      entry.model = Model(e, entry.delivery, place);
      if (!models.insert(entry.model.name).second)
        place.Fail("model.name",
                   "\"" + entry.model.name + "\" is used by an earlier entry; saved furniture finds its entry by it");
      page.entries.push_back(std::move(entry));
    }
    data.pages.push_back(std::move(page));
  }
  return data;
}

// Opens the file once and does the checks and the reading on that descriptor, so the file examined
// is the file read, even if the path is replaced meanwhile. Every failure leaves as a CatalogError
// that starts with the path.
CatalogData CatalogLoader::LoadFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  auto fail = [&](const std::string& why) { throw CatalogError(name + ": " + why); };
  // Not blocking, so a pipe with no writer cannot hold up the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fail(std::string("cannot be read (") + std::strerror(errno) + ")");
  // Set up only after the open succeeded, it closes the descriptor on each way out, the throws of
  // fail and of Parse included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) fail(std::string("cannot be read (") + std::strerror(errno) + ")");
  if (S_ISDIR(info.st_mode)) fail("is a folder, not a catalog file");
  // The non-blocking open lets a pipe get this far, and it is refused here before anything is
  // read.
  if (!S_ISREG(info.st_mode)) fail("is not a regular file (a device or a pipe?)");
  const auto tooLarge = [&] {
    fail("is larger than " + std::to_string(MaxFileBytes >> 20) + " MB, which is no catalog");
  };
  // Refuses early what is already too large; the limit that binds is the one in the loop.
  if (static_cast<unsigned long long>(info.st_size) > MaxFileBytes) tooLarge();
  // Read to the limit whatever the size said: the file may be growing.
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal may interrupt the read before any data arrives; that is no failure, so it is tried
    // again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
    // Checked after each piece, so the text passes the limit by at most one buffer of 65536 bytes
    // before the load stops.
    if (text.size() > MaxFileBytes) tooLarge();
  }
  return Parse(text, name);
}

// Lists the candidates in order of preference without checking that they exist; the order decides
// which catalog DefaultPath takes.
std::vector<std::filesystem::path> CatalogLoader::SearchPaths() {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  // Resolves the running program's own location, so the search does not depend on the working
  // directory. On an error these two places are left out and nothing is thrown.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) {
    paths.push_back(exe.parent_path() / "catalog.json");
    // For a program /opt/shop/bin/game the places are /opt/shop/bin/catalog.json and
    // /opt/shop/share/kesh-shop/catalog.json.
    paths.push_back(exe.parent_path().parent_path() / "share" / "kesh-shop" / "catalog.json");
  }
#ifdef KESH_SOURCE_CONTENT_DIR
  // Added only in builds that define the macro, and last, so a catalog found by the program's
  // location wins.
  paths.push_back(std::filesystem::path(KESH_SOURCE_CONTENT_DIR) / "catalog.json");
#endif
  return paths;
}

std::filesystem::path CatalogLoader::DefaultPath() {
  auto paths = SearchPaths();
  std::string looked;
  for (const auto& path : paths) {
    std::error_code ec;
    // With an error code passed in, a path that cannot be examined counts as not found and the
    // search goes on. The file is not opened here, so LoadFile can still fail on it.
    if (std::filesystem::is_regular_file(path, ec)) return path;
    looked += (looked.empty() ? "" : ", ") + path.string();
  }
  throw CatalogError("catalog.json not found (looked in: " + looked + ")");
}

}  // namespace content
