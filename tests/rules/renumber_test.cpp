/*
 * Tests how hoge splits a name into alternating digit and non-digit runs, how RunList reports
 * indices outside its range, and how RenumberName adds an amount to the N-th digit run. The
 * position, the chosen run and the amount are converted in that order, so the first bad one is the
 * one reported. A nullopt result means there is no N-th number.
 */
#include "rules/renumber.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <vector>

#include "base/errors.h"
#include "support/renumber_examples.h"

namespace ostrel {
namespace {

using testing::ThrowsMessage;

// Copies the runs that hoge appends for one name into a vector, so a whole split can be compared
// at once.
std::vector<std::string> Runs(const std::string& name) {
  RunList runs;
  hoge(name, runs);
  std::vector<std::string> out;
  for (int i = 0; i < runs.Count(); ++i) out.push_back(runs.Get(i));
  return out;
}

TEST(Hoge, SplitsIntoAlternatingRuns) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Runs("img001.jpg"), (V{"img", "001", ".jpg"}));
  EXPECT_EQ(Runs("2004_05_a.jpg"), (V{"2004", "_", "05", "_a.jpg"}));
  EXPECT_EQ(Runs("a1b2c3.txt"), (V{"a", "1", "b", "2", "c", "3", ".txt"}));
  EXPECT_EQ(Runs("12"), (V{"12"}));
  EXPECT_EQ(Runs("readme.txt"), (V{"readme.txt"}));
  EXPECT_EQ(Runs(""), V{});
  // Full-width digits are text; a Shift-JIS trail byte never lies in 0x30..0x39.
  EXPECT_EQ(Runs("写真１２3"), (V{"写真１２", "3"}));
  EXPECT_EQ(Runs("\x83\x41"
                 "7"),
            (V{"\x83\x41", "7"}));
}

// The second call's "2" stays its own run rather than joining the "1" already stored, giving a, 1,
// 2, b.
TEST(Hoge, AppendsWithoutClearing) {
  RunList runs;
  hoge("a1", runs);
  hoge("2b", runs);
  ASSERT_EQ(runs.Count(), 4);
  EXPECT_EQ(runs.Get(2), "2");
  runs.Clear();
  EXPECT_EQ(runs.Count(), 0);
}

// Add returns the new item's index, and Get names the offending index in its message both below
// zero and at Count().
TEST(RunList, OutOfRangeNamesTheIndex) {
  RunList runs;
  EXPECT_EQ(runs.Add("a"), 0);
  runs.Put(0, "b");
  EXPECT_EQ(runs.Get(0), "b");
  for (long long index : {-1LL, 1LL, -4LL}) {
    EXPECT_THAT([&] { runs.Get(index); },
                ThrowsMessage<EStringListError>("リストのインデックスが範囲を超えています (" +
                                                std::to_string(index) + ")"));
    EXPECT_THROW(runs.Put(index, "x"), EStringListError);
  }
}

struct RenumberCase {
  std::string name;
  std::string position;
  std::string amount;
  std::optional<std::string> result;
};

TEST(RenumberName, WorkedExamples) {
  const std::optional<std::string> none;
  std::vector<RenumberCase> cases;
  // A missing result in the shared table becomes nullopt, meaning no rename.
  for (const auto& example : test::kRenumberExamples) {
    cases.push_back({example.name, example.position, example.amount,
                     example.result ? std::optional<std::string>(example.result) : none});
  }
  // These rows show the width rule: the run's digit count is kept up to 16 digits, so "f100" minus
  // 1 gives "f099", while a run of 17 or more digits prints plainly. The sum wraps, so 2147483647
  // plus 1 gives -2147483648.
  const RenumberCase more[] = {
      {"12", "2", "1", none},
      {"a00000000000000001.txt", "1", "0", "a1.txt"},
      {"a0000000000000001.txt", "1", "1", "a0000000000000002.txt"},
      {"x0000000000012.txt", "1", "0", "x0000000000012.txt"},
      {"f000.txt", "1", "0", "f000.txt"},
      {"f100.txt", "1", "-1", "f099.txt"},
      {"f5", "1", "-6", "f-1"},
      {"f5", "1", "-5", "f0"},
      {"f2147483647", "1", "1", "f-2147483648"},
      {"f12", "1", "$10", "f28"},
      {"f12", "1", "+3", "f15"},
      {"f12", "1", "  3", "f15"},
      {"f12", "+01", "0x1", "f13"},
      {"写真１２.jpg", "1", "1", none},
      {"", "1", "1", none},
      {"a1", "1073741824", "1", none},  // huge positions are simply past the end
  };
  cases.insert(cases.end(), std::begin(more), std::end(more));
  for (const auto& c : cases) {
    EXPECT_EQ(RenumberName(c.name, c.position, c.amount), c.result)
        << c.name << " N=" << c.position << " D=" << c.amount;
  }
}

// Each case leaves the earlier inputs valid, so exactly the named conversion fails.
TEST(RenumberName, ErrorsComeInConversionOrder) {
  struct ErrorCase {
    std::string name, position, amount, message;
  };
  const ErrorCase cases[] = {
      {"img001.jpg", "", "1", "'' は整数ではありません"},
      {"img001.jpg", "-", "1", "'-' は整数ではありません"},
      {"img001.jpg", "1", "-", "'-' は整数ではありません"},
      {"img001.jpg", "1", "1.5", "'1.5' は整数ではありません"},
      // The run is converted before the amount, so it is the one reported.
      {"dsc20041231235959.jpg", "1", "x", "'20041231235959' は整数ではありません"},
      {"f2147483648", "1", "0", "'2147483648' は整数ではありません"},
      // The position comes first of all.
      {"f2147483648", "a", "x", "'a' は整数ではありません"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT([&] { RenumberName(c.name, c.position, c.amount); },
                ThrowsMessage<EConvertError>(c.message))
        << c.name;
  }
}

// A bad amount is harmless when the position finds no number, since the amount is then never
// converted.
TEST(RenumberName, BadAmountIsNotReadWithoutAnNthNumber) {
  EXPECT_EQ(RenumberName("readme.txt", "1", "-"), std::nullopt);
  EXPECT_EQ(RenumberName("img001.jpg", "2", ""), std::nullopt);
}

// The position maps to a run index k, so N below 1 reaches RunList as a negative index:
// "img001.jpg" with N=-1 gives 2*(-1)-1 = -3.
TEST(RenumberName, PositionBelowOneIsAListIndexError) {
  struct IndexCase {
    std::string name, position;
    long long index;
  };
  const IndexCase cases[] = {
      {"img001.jpg", "0", -1},  // text first: k = 2N - 1
      {"001.jpg", "0", -2},     // digit first: k = 2N - 2
      {"img001.jpg", "-1", -3}, {"readme.txt", "0", -1}, {"", "0", -1},
  };
  for (const auto& c : cases) {
    EXPECT_THAT([&] { RenumberName(c.name, c.position, "1"); },
                ThrowsMessage<EStringListError>("リストのインデックスが範囲を超えています (" +
                                                std::to_string(c.index) + ")"))
        << c.name;
  }
}

}  // namespace
}  // namespace ostrel
