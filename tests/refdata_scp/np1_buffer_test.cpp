/*
 * Checks a store of calls that is searched in three ways: for an exact call, for calls containing
 * a text with "?" wildcards, and for calls one edit away. Most tests fill a small store whose
 * right answers can be worked out by hand; one fills it from the real master file and compares
 * each search with a plain scan. The helpers turn the results into vectors so that contents and
 * order are compared together. Calls can be added singly or between BeginAppending and
 * EndAppending, and both ways have to lead to the same answers.
 */
#include "refdata/scp/np1_buffer.h"

#include "scp_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The caller owns the returned buffer. The order of the calls matters, because offsets and the
// one-edit results depend on it.
CNp1Buffer* bufferOf(std::initializer_list<const char*> calls)
{
    auto* b = new CNp1Buffer;
    for (const char* c : calls)
        b->Add(c);
    return b;
}

// The list is sorted and holds each call once, whatever the store holds. The search's return
// value, 1 when the text itself is stored and else 0, goes to exact; a limit of -1 lists
// everything found.
std::vector<std::string> partial(const CNp1Buffer& b, const char* text, int limit = -1, const char* excluded = "",
                                 int* exact = nullptr)
{
    CSortedStringArray list;
    list.SetUnique(1);
    const int found = b.PartialSearch(text, &list, limit, excluded);
    if (exact)
        *exact = found;
    return std::vector<std::string>(list.begin(), list.end());
}

// Unlike the partial list this one is not sorted: the calls stay in the order in which the search
// appends them.
std::vector<std::string> np1(const CNp1Buffer& b, const char* call, const char* excluded = "")
{
    std::vector<std::string> out;
    b.Np1Search(call, &out, excluded);
    return out;
}

using V = std::vector<std::string>;

} // namespace

TEST(Np1Buffer, StoresFindsAndBlanksByLength)
{
    std::unique_ptr<CNp1Buffer> b(bufferOf({"DL1ABC", "K1AB", "DL1ABC", "ABCDEFGHIJKLM", "ABCDEFGHIJKLMN"}));
    EXPECT_EQ(b->GetCount(6), 2);
    EXPECT_EQ(b->GetCount(13), 1);
    EXPECT_EQ(b->GetCount(14), 4) << "any other length counts every stored call";
    EXPECT_EQ(b->Find("ABCDEFGHIJKLMN", 0), -1) << "14 characters are neither stored nor found";
    EXPECT_EQ(b->Find("DL1ABC", 0), 0);
    // Find answers with a character offset among the calls of the same length: the second
    // 6-character call starts at 1 * 6 = 6.
    EXPECT_EQ(b->Find("DL1ABC", 1), 6);
    EXPECT_EQ(b->Find("DL1ABD", 0), -1);

    // One Remove takes away one occurrence only, so a call added twice needs two.
    b->Remove("DL1ABC");
    EXPECT_TRUE(b->Contains("DL1ABC", 0));
    EXPECT_FALSE(b->Contains("DL1ABC", 1)) << "skipFirst needs a second occurrence";
    b->Remove("DL1ABC");
    EXPECT_FALSE(b->Contains("DL1ABC", 0));
    EXPECT_EQ(b->GetCount(6), 2) << "blanked slots still count";
    EXPECT_EQ(partial(*b, "L1A"), V{}) << "blanked slots are passed over";
    b->Compact();
    EXPECT_TRUE(b->Contains("K1AB", 0));
}

TEST(Np1Buffer, PartialSearchCases)
{
    std::unique_ptr<CNp1Buffer> b(bufferOf({"DL1ABC", "DK1AA", "DL1ABD", "W1AW", "DL1A", "XDL1A", "DL1ABC"}));
    struct Case {
        const char* text;
        V list;
        int exact;
    };
    for (const Case& c : {
             // The text may lie anywhere in a call, so it also matches inside XDL1A. DL1A is
             // listed because it differs from the typed text, and exact stays 0 for the same
             // reason.
             Case{"D?1A", {"DK1AA", "DL1A", "DL1ABC", "DL1ABD", "XDL1A"}, 0},
             Case{"DL1A", {"DL1ABC", "DL1ABD", "XDL1A"}, 1}, // the typed call itself is not listed
             Case{"1A", {"DK1AA", "DL1A", "DL1ABC", "DL1ABD", "W1AW", "XDL1A"}, 0},
             Case{"ZZ", {}, 0},
             Case{"?", {}, 0},
             Case{"D??", {}, 0}, // fewer than two classed characters
             Case{"ABCDEFGHIJKLMN", {}, 0},
         }) {
        // Starts at a value that the search does not return, so a result that was never set would
        // show.
        int exact = -1;
        EXPECT_EQ(partial(*b, c.text, -1, "", &exact), c.list) << c.text;
        EXPECT_EQ(exact, c.exact) << c.text;
    }
}

// The calls found, held once however often the log holds them, join the sources' list in
// text order: a shorter call before the longer ones it begins, '/' before digits before
// letters, 13 characters as well as 2.
TEST(Np1Buffer, PartialSearchMergesCallsOnceInTextOrder)
{
    // L1 is the typed text itself, so it raises the return value to 1 and is left out of the list.
    // DL1AB is in the list already and twice in the store, yet appears once.
    std::unique_ptr<CNp1Buffer> b(bufferOf({"DL1A/P", "DL1AB", "ABCDEFGHIJKL1", "DL1A", "9A1L1", "DL1A", "L1", "DL1AB"}));
    CSortedStringArray list;
    list.SetUnique(1);
    for (const char* before : {"-", "DL1AB", "K1L1"})
        list.InsertSorted(before);
    EXPECT_EQ(b->PartialSearch("L1", &list, -1, ""), 1);
    EXPECT_EQ(V(list.begin(), list.end()), (V{"-", "9A1L1", "ABCDEFGHIJKL1", "DL1A", "DL1A/P", "DL1AB", "K1L1"}));
}

TEST(Np1Buffer, PartialSearchLimitAndExclusion)
{
    // Six longer calls match and the exact one is added last, so the search has to go on after the
    // list is full to find it.
    std::unique_ptr<CNp1Buffer> b(bufferOf({"DL1AA", "DL1AB", "DL1AC", "DL1AD", "DL1AE", "DL1AF", "DL1A"}));
    CSortedStringArray list;
    list.SetUnique(1);
    list.push_back("-");
    EXPECT_EQ(b->PartialSearch("DL1A", &list, 5, ""), 1) << "the exact call is still sought when the list is full";
    // The limit of 5 covers what the list held before and the closing mark: "-", three calls and
    // "[...]".
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), (V{"-", "DL1AA", "DL1AB", "DL1AC", "[...]"}));

    // The kept entry's call counts once less: one DL1A is passed over.
    int exact = -1;
    partial(*b, "DL1A", -1, "DL1A", &exact);
    EXPECT_EQ(exact, 0);
    // With two copies of each call the exclusion uses up one and the other still counts, so exact
    // becomes 1.
    std::unique_ptr<CNp1Buffer> twice(bufferOf({"DL1A", "DL1A", "DL1AB", "DL1AB"}));
    partial(*twice, "DL1A", -1, "DL1A", &exact);
    EXPECT_EQ(exact, 1);
    EXPECT_EQ(partial(*twice, "L1A", -1, "DL1AB"), (V{"DL1A", "DL1AB"})) << "the second DL1AB is still listed";
}

TEST(Np1Buffer, Np1SearchFindsOneEditAwayOnly)
{
    // DL1ABD has one character changed, DL1BAC two neighbours swapped, DL1ABCD and XDL1ABC one
    // added. The rest must stay out: DL1AB is one shorter, DL1BCA has three characters moved,
    // DL1ABC is the typed call and DL1ABCDE is two longer.
    std::unique_ptr<CNp1Buffer> b(bufferOf({"DL1ABD", "DL1BAC", "DL1ABCD", "XDL1ABC", "DL1AB", "DL1BCA", "DL1ABC", "DL1ABCDE"}));
    EXPECT_EQ(np1(*b, "DL1ABC"), (V{"DL1ABD", "DL1BAC", "DL1ABCD", "XDL1ABC"}));
    EXPECT_EQ(np1(*b, "DL1ABC", "DL1BAC"), (V{"DL1ABD", "DL1ABCD", "XDL1ABC"}));

    // DY is one change away from DX but has the same length, so it is not reported. The three
    // finds have a character added at the end, the front or the middle; DYA would need two edits.
    std::unique_ptr<CNp1Buffer> shortCalls(bufferOf({"DX", "DY", "DXA", "ADX", "DAX", "DYA"}));
    EXPECT_EQ(np1(*shortCalls, "DX"), (V{"DXA", "ADX", "DAX"})) << "no same-length search for two characters";
}

// The indexed searches against plain scans over the real master file, the store filled
// call by call, in one go (indexed at the end) and partly each way.
TEST(Np1Buffer, SearchesAgreeWithPlainScansOverTheRealMasterFile)
{
    const std::vector<std::string> calls = scptest::realMasterCalls();
    ASSERT_GT(calls.size(), 80000u);
    enum class Filled { CallByCall, InOneGo, Mixed };
    for (Filled filled : {Filled::CallByCall, Filled::InOneGo, Filled::Mixed}) {
        SCOPED_TRACE(int(filled));
        CNp1Buffer b;
        // In the mixed round the first quarter is added singly, the second quarter in one go and
        // the second half singly again, so the index has to be extended after each kind of
        // filling.
        const size_t half = calls.size() / 2;
        if (filled == Filled::InOneGo)
            b.BeginAppending();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (filled == Filled::Mixed && i == half / 2)
                b.BeginAppending();
            if (filled == Filled::Mixed && i == half)
                b.EndAppending();
            b.Add(calls[i].c_str());
        }
        // Runs in all three rounds, also where no appending is open, so an end without a begin has
        // to leave the store as it is.
        b.EndAppending();
        EXPECT_EQ(b.GetCount(0), int(calls.size()));

        for (const char* text : {"DL1", "K1A", "W?AW", "9A", "/P", "3DA0", "VK2", "OH0", "ZL", "1?1", "EA8/", "JA1Z"}) {
            // A set gives text order and no duplicates, the same form the partial list has.
            std::set<std::string> expected;
            bool exact = false;
            for (const std::string& c : calls) {
                if (c == text) {
                    exact = true;
                    continue;
                }
                if (scptest::containsWithWildcards(c, text))
                    expected.insert(c);
            }
            int found = -1;
            const V got = partial(b, text, -1, "", &found);
            EXPECT_EQ(got, V(expected.begin(), expected.end())) << text;
            EXPECT_EQ(found, exact ? 1 : 0) << text;
        }
        for (const char* typed : {"DL1ABC", "K1AR", "W1AW", "N2IC", "OH2BH", "9A1A", "VE3EJ", "DX"}) {
            std::set<std::string> expected;
            for (const std::string& c : calls)
                if (scptest::oneEditAway(typed, c))
                    expected.insert(c);
            const V got = np1(b, typed);
            // Compared as sets, since the one-edit search does not promise text order.
            EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected) << typed;
        }
    }
}

// Calls added in one go are found only once they are stored and indexed at its end; the
// ones stored before stay found meanwhile, and a removal reaches both.
TEST(Np1Buffer, CallsAddedInOneGoAreSearchableAtItsEnd)
{
    CNp1Buffer b;
    b.Add("DL1ABC");
    b.Add("DL3ABC");
    b.BeginAppending();
    b.Add("DL2ABC");
    b.Add("K1ABC");
    b.Add("DL3ABC");
    b.Add("DL4ABC");
    EXPECT_EQ(partial(b, "ABC"), (V{"DL1ABC", "DL3ABC"}));
    EXPECT_EQ(np1(b, "DL2ABD"), V{});
    EXPECT_EQ(b.Find("DL2ABC", 0), -1);
    EXPECT_EQ(b.Find("DL3ABC", 1), -1);
    // Calls still waiting are counted although no search finds them: two stored and three waiting
    // have 6 characters, while K1ABC has 5.
    EXPECT_EQ(b.GetCount(6), 5);
    b.Remove("DL3ABC"); // the one stored before
    // DL4ABC is only waiting at this point, so the removal has to reach the waiting calls too, or
    // it would turn up after EndAppending.
    b.Remove("DL4ABC");
    b.EndAppending();
    EXPECT_EQ(partial(b, "ABC"), (V{"DL1ABC", "DL2ABC", "DL3ABC", "K1ABC"}));
    // The slots of 6 are DL1ABC at 0, the blanked DL3ABC at 6, DL2ABC at 12 and the second DL3ABC
    // at 18.
    EXPECT_EQ(b.Find("DL3ABC", 0), 18) << "the second one, now in its place after the first";
    EXPECT_EQ(np1(b, "DL2ABD"), (V{"DL2ABC"}));
    b.Add("N1ABC"); // indexed as it comes again
    EXPECT_EQ(partial(b, "1AB"), (V{"DL1ABC", "K1ABC", "N1ABC"}));
}
