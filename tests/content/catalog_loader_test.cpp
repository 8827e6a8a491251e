/*
 * Feeds catalog JSON to the reader and checks both the entries it returns and the wording of its
 * errors. Most tests build a text with Catalog(), which puts one entry under test behind a fixed
 * valid one, and collect the error through Message(). The wording is checked closely because the
 * message is what leads an author to the fault. The last tests read from disk: a missing file,
 * things that are no catalog file, and the catalog the game ships.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "content/catalog/CatalogLoader.h"
#include "engine/core/PrintableText.h"
#include "support/TempDir.h"

namespace {

using content::CatalogError;
using content::CatalogLoader;

// A page of two entries, one of each kind; `entry` replaces the second.
std::string Catalog(const std::string& secondEntry) {
  // The entry under test is always the second on page 1, which is why the expected messages say
  // "entry 2". The first entry's icon_water and GoodsWater are what the duplicate cases below
  // collide with.
  return R"({"pages": [{"name": "饮料", "entries": [
    {"name": "矿泉水", "description": "清凉", "price": 1, "level": 1, "icon": "icon_water", "delivery": "box",
     "model": {"name": "GoodsWater", "shape": "bottle", "color": "#7EC8F0"}},
    )" + secondEntry + R"(]}]})";
}

// The valid entry of the reading test. Its price of 2.5 is exact in a float, so the test can
// compare it with plain equality.
const std::string GoodCola =
    R"({"name": "可乐", "description": "冰爽", "price": 2.5, "level": 2, "icon": "icon_cola", "delivery": "box",
        "model": {"name": "GoodsCola", "shape": "can", "color": "#C0392B", "accent": "#FFFFFF"}})";

// Returns the text of the catalog error, or a marker that fits no expected message when the text
// parses. Another kind of exception is not caught here and fails the test, so the tests also hold
// the reader to throwing CatalogError alone.
std::string Message(const std::string& text) {
  try {
    CatalogLoader::Parse(text, "shop.json");
  } catch (const CatalogError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(CatalogLoaderTest, ReadsEntriesWithTheirKinds) {
  auto data = CatalogLoader::Parse(Catalog(GoodCola), "shop.json");
  ASSERT_EQ(data.pages.size(), 1u);
  ASSERT_EQ(data.pages[0].entries.size(), 2u);
  const auto& cola = data.pages[0].entries[1];
  EXPECT_EQ(cola.name, "可乐");
  EXPECT_EQ(cola.price, 2.5f);
  EXPECT_EQ(cola.level, 2);
  EXPECT_EQ(cola.delivery, content::Delivery::SmallBox);
  EXPECT_FALSE(cola.model.isFurniture);
  EXPECT_EQ(cola.model.goods, content::GoodsShape::Can);
  // #C0392B is 192, 57 and 43 in decimal; each channel is divided by 255 and alpha is 1.
  EXPECT_EQ(cola.model.color, engine::Color(192 / 255.0f, 57 / 255.0f, 43 / 255.0f, 1));
  EXPECT_EQ(cola.model.accent, engine::Color(1, 1, 1, 1));

  // The furniture entry needs "addToBasket": true because it comes in a big box; a case in the
  // next test shows the refusal without it.
  auto furniture = CatalogLoader::Parse(
      Catalog(R"({"name": "木货架", "description": "", "price": 150, "level": 1, "icon": "icon_shelf",
                  "delivery": "bigbox", "addToBasket": true,
                  "model": {"name": "ShelfWood", "shape": "shelf", "color": "#A0703C"}})"),
      "shop.json");
  const auto& shelf = furniture.pages[0].entries[1];
  EXPECT_EQ(shelf.delivery, content::Delivery::BigBox);
  EXPECT_TRUE(shelf.addToBasket);
  EXPECT_TRUE(shelf.model.isFurniture);
  EXPECT_EQ(shelf.model.furniture, content::FurnitureShape::Shelf);
}

// Each fault is reported in one line that names the file, the page, the
// entry and the field, so the author can find it.
TEST(CatalogLoaderTest, AFaultyEntryNamesFileEntryAndField) {
  // `field` is a part of the expected message, not just a field name: it starts with the quoted
  // field and goes on with the reason.
  struct Case {
    const char* what;
    std::string entry;
    std::string field;
  };
  // Each entry breaks one rule and is otherwise valid, so that the message can only be about that
  // rule. The misspelt "prise" therefore stands beside a correct "price", or the missing price
  // could be reported instead. The price of 1e-300 is above zero as a double but becomes 0 in a
  // float, so a test for "more than zero" would let it through; the lower limit of 0.01 does not.
  const Case cases[] = {
      {"price as text", R"({"name": "可乐", "description": "", "price": "2.5", "level": 1, "icon": "i", "delivery": "box",
                             "model": {"name": "M", "shape": "can", "color": "#000000"}})",
       "\"price\" must be a number, not the text \"2.5\""},
      {"no price", R"({"name": "可乐", "description": "", "level": 1, "icon": "i", "delivery": "box",
                         "model": {"name": "M", "shape": "can", "color": "#000000"}})",
       "\"price\" is missing"},
      {"free goods", R"({"name": "可乐", "description": "", "price": 0, "level": 1, "icon": "i", "delivery": "box",
                          "model": {"name": "M", "shape": "can", "color": "#000000"}})",
       "\"price\" must be from 0.01"},
      {"a price that shows as nothing", R"({"name": "可乐", "description": "", "price": 1e-300, "level": 1, "icon": "i",
                                             "delivery": "box", "model": {"name": "M", "shape": "can", "color": "#000000"}})",
       "\"price\" must be from 0.01 to 100000, not 1e-300"},
      {"level too high", R"({"name": "可乐", "description": "", "price": 1, "level": 7, "icon": "i", "delivery": "box",
                              "model": {"name": "M", "shape": "can", "color": "#000000"}})",
       "\"level\" must be from 1 to 6"},
      {"half a level", R"({"name": "可乐", "description": "", "price": 1, "level": 1.5, "icon": "i", "delivery": "box",
                            "model": {"name": "M", "shape": "can", "color": "#000000"}})",
       "\"level\" must be a whole number"},
      {"unknown delivery", R"({"name": "可乐", "description": "", "price": 1, "level": 1, "icon": "i", "delivery": "truck",
                                "model": {"name": "M", "shape": "can", "color": "#000000"}})",
       "\"delivery\" must be one of"},
      {"slash in the icon", R"({"name": "可乐", "description": "", "price": 1, "level": 1, "icon": "i/x", "delivery": "box",
                                 "model": {"name": "M", "shape": "can", "color": "#000000"}})",
       "\"icon\" must not contain \"/\""},
      {"icon used twice", R"({"name": "可乐", "description": "", "price": 1, "level": 1, "icon": "icon_water", "delivery": "box",
                               "model": {"name": "M", "shape": "can", "color": "#000000"}})",
       "\"icon\" \"icon_water\" is used by an earlier entry"},
      {"model used twice", R"({"name": "可乐", "description": "", "price": 1, "level": 1, "icon": "i", "delivery": "box",
                                "model": {"name": "GoodsWater", "shape": "can", "color": "#000000"}})",
       "\"model.name\" \"GoodsWater\" is used by an earlier entry"},
      {"goods shape for furniture", R"({"name": "可乐", "description": "", "price": 1, "level": 1, "icon": "i",
                                         "delivery": "inside", "model": {"name": "M", "shape": "can", "color": "#000000"}})",
       "\"model.shape\" must be a furniture shape"},
      {"big box without one unit", R"({"name": "可乐", "description": "", "price": 1, "level": 1, "icon": "i",
                                        "delivery": "bigbox", "model": {"name": "M", "shape": "shelf", "color": "#000000"}})",
       "\"addToBasket\" must be true for a \"bigbox\" delivery"},
      {"bad colour", R"({"name": "可乐", "description": "", "price": 1, "level": 1, "icon": "i", "delivery": "box",
                          "model": {"name": "M", "shape": "can", "color": "red"}})",
       "\"model.color\" must be a colour written #RRGGBB, not \"red\""},
      {"misspelt field", R"({"name": "可乐", "description": "", "prise": 1, "price": 1, "level": 1, "icon": "i",
                              "delivery": "box", "model": {"name": "M", "shape": "can", "color": "#000000"}})",
       "\"prise\" is not a field of the catalog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = Message(Catalog(c.entry));
    // Pages and entries are counted from 1 and quoted with their names. Finding this at position 0
    // means that nothing comes before the file name. The cases all keep the valid name "可乐", since
    // the prefix quotes it.
    EXPECT_EQ(message.rfind("shop.json: page 1 \"饮料\", entry 2 \"可乐\", field ", 0), 0u) << message;
    EXPECT_NE(message.find(c.field), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
  }
}

// What the file holds reaches the log and the terminal only as plain text.
TEST(CatalogLoaderTest, ControlCharactersAreRefusedAndNeverPrinted) {
  // The first four entries write the control character as a JSON escape, which is valid JSON and
  // becomes a real character only once parsed, so the reader has to check the decoded text. They
  // cover a description, an icon, a price of the wrong type whose text the message would quote,
  // and a model name with U+009B, a control character above the ASCII range.
  const std::string cases[] = {
      R"({"name": "可乐", "description": "\u001b[2J", "price": 1, "level": 1, "icon": "i", "delivery": "box",
          "model": {"name": "M", "shape": "can", "color": "#000000"}})",
      R"({"name": "可乐", "description": "", "price": 1, "level": 1, "icon": "i\u0007", "delivery": "box",
          "model": {"name": "M", "shape": "can", "color": "#000000"}})",
      R"({"name": "可乐", "description": "", "price": "\u001b[31m", "level": 1, "icon": "i", "delivery": "box",
          "model": {"name": "M", "shape": "can", "color": "#000000"}})",
      R"({"name": "可乐", "description": "", "price": 1, "level": 1, "icon": "i", "delivery": "box",
          "model": {"name": "M\u009b", "shape": "can", "color": "#000000"}})",
      // A raw escape byte inside a JSON string is not JSON either.
      "{\"name\": \"可乐\x1b[31m\", \"price\": 1}",
  };
  for (const std::string& entry : cases) {
    SCOPED_TRACE(entry);
    const std::string message = Message(Catalog(entry));
    // Two separate demands: the entry is refused, and the message about it is printable itself,
    // even where it quotes the faulty text.
    EXPECT_NE(message, "(no error)");
    EXPECT_TRUE(engine::IsPrintable(message)) << engine::PrintableText(message);
  }
  EXPECT_NE(Message(Catalog(R"({"name": "可乐", "description": "\u001b[2J", "price": 1, "level": 1, "icon": "i",
                                 "delivery": "box", "model": {"name": "M", "shape": "can", "color": "#000000"}})"))
                .find("field \"description\" must not hold control characters, as in \"\\u001B[2J\""),
            std::string::npos);
}

TEST(CatalogLoaderTest, FaultsOutsideEntriesSayWhere) {
  EXPECT_EQ(Message("{\"pages\": [ {\"name\": \"饮料\", \"entries\": [ } ]}").rfind("shop.json: not valid JSON at line 1,", 0),
            0u);
  // The page has no usable name here, so the message gives its number alone. Compared in full,
  // which also fixes how a value of the wrong type is described.
  EXPECT_EQ(Message("{\n  \"pages\": [\n    {\"name\": 3}\n  ]\n}"),
            "shop.json: page 1, field \"name\" must be a text, not the number 3");
  EXPECT_EQ(Message(R"({"pages": []})"), "shop.json: field \"pages\" must be a list of at least one page");
  EXPECT_EQ(Message(R"({"pages": [{"name": "空", "entries": []}]})"),
            "shop.json: page 1 \"空\", field \"entries\" must be a list of at least one entry");
  EXPECT_EQ(Message("[1, 2]"), "shop.json: field \"pages\" must be inside an object: the file holds a list");
  // Where the reader stopped, counted in characters (not bytes) on its line.
  EXPECT_NE(Message("{\"pages\": [\n  {\"name\": \"饮料\" \"entries\": []}]}").find("line 2, column 25"), std::string::npos);
  // A number no double holds is a catalog error too, not an escaping library exception.
  EXPECT_EQ(Message(R"({"pages": [{"name": 3333E330000}]})").rfind("shop.json: not valid JSON (number overflow", 0), 0u);
}

TEST(CatalogLoaderTest, AMissingFileIsNamed) {
  testing_support::TempDir dir;
  // FAIL() is reached only if LoadFile returns. It records a failure and returns from the test
  // without throwing, so the catch below cannot swallow it.
  try {
    CatalogLoader::LoadFile(dir / "missing.json");
    FAIL() << "no error";
  } catch (const CatalogError& e) {
    EXPECT_NE(std::string(e.what()).find((dir / "missing.json").string()), std::string::npos) << e.what();
  }
}

TEST(CatalogLoaderTest, OnlyAFileOfACatalogsSizeIsRead) {
  testing_support::TempDir dir;
  // The counterpart of Message() for files: it returns the error's text, or the same marker when
  // the file loads.
  const auto message = [](const std::filesystem::path& path) -> std::string {
    try {
      CatalogLoader::LoadFile(path);
    } catch (const CatalogError& e) {
      return e.what();
    }
    return "(no error)";
  };
  EXPECT_EQ(message(dir.Path()), dir.Path().string() + ": is a folder, not a catalog file");
  // A read of /dev/zero has no end, so the kind of file must be checked before reading; a size
  // limit applied after reading everything would come too late. The path exists on Unix-like
  // systems.
  EXPECT_EQ(message("/dev/zero"), "/dev/zero: is not a regular file (a device or a pipe?)");
  const auto big = dir / "big.json";
  {
    // The inner scope closes the stream, so the whole file is on disk before it is loaded.
    std::ofstream out(big);
    // The padding is blanks, which JSON allows between tokens. The 13 characters around it put the
    // file just over the limit, so it is refused for its size and not for its syntax.
    out << "{\"pages\": [" << std::string(CatalogLoader::MaxFileBytes, ' ') << "]}";
  }
  EXPECT_EQ(message(big), big.string() + ": is larger than 4 MB, which is no catalog");
}

// The catalog the game ships: every kind of delivery, levels 1 to 6, a
// fair start for 700, and what the saved records rely on.
TEST(CatalogLoaderTest, TheShippedCatalogIsSound) {
  // Loads the real file, so an edit to the shipped catalog that breaks one of these promises fails
  // here.
  auto data = CatalogLoader::LoadFile(CatalogLoader::DefaultPath());
  std::set<content::Delivery> kinds;
  std::set<int32_t> levels;
  // The start values are far above the money at hand. If level 1 had no goods or no fitting
  // furniture, one of them would remain and the check against 700 would fail.
  float cheapestShelf = 1e9f, cheapestGoods = 1e9f;
  for (const auto& page : data.pages)
    for (const auto& entry : page.entries) {
      kinds.insert(entry.delivery);
      levels.insert(entry.level);
      // Plants are furniture too but are left out, so that a cheap one cannot pass for the shelf a
      // new shop needs.
      if (entry.model.isFurniture && entry.level == 1 && entry.model.furniture != content::FurnitureShape::Plant)
        cheapestShelf = std::min(cheapestShelf, entry.price);
      if (!entry.model.isFurniture && entry.level == 1) cheapestGoods = std::min(cheapestGoods, entry.price);
    }
  // Sets ignore repeats, so these compare which kinds and levels occur, not how often. The price
  // check after them adds 12 units of the cheapest goods to the cheapest unit: a shelf at 150 and
  // goods at 1 would come to 162.
  EXPECT_EQ(kinds.size(), 3u);
  EXPECT_EQ(levels, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
  // A new shop can buy a shelf unit and fill a box of goods with its 700.
  EXPECT_LE(cheapestShelf + 12 * cheapestGoods, 700.0f);
}

}  // namespace
