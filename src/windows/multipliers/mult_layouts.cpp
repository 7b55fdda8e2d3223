/*
 * Paints the multipliers window. MULT_paint takes a layout from the rule set, builds an engine
 * from the view and the open log's bands, and hands it to one paint function. Most of these copy
 * tracker or list keys into a local vector, wrap it in a Section of callbacks and give that to
 * Run; the IOTA, district and digit-grid layouts place text themselves by moving the engine's
 * column. The section callbacks hold the item vector by reference, so the vector has to outlive
 * the Run that uses it. How a layout ends decides its line count: section layouts and free-flow
 * layouts finish through different helpers.
 */
#include "windows/multipliers/mult_layouts.h"

#include "foundation/string_table.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/mult_list.h"
#include "refdata/secondary_country_files.h"
#include "rules/call_area_tracker.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/output_facts.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mult {

namespace {

using Entities = std::vector<const tagCTY_ENTITY*>;

// Both lists are numbered from 1 and end at the first null, so the result has no null entries. The
// vector only points at the entities and does not own them.
Entities countryItems(bool callAreas)
{
    Entities items;
    for (int n = 1;; ++n) {
        const tagCTY_ENTITY* e = callAreas ? CALLAREA_getMultiplier(n) : CTY_getEntity(n);
        if (!e)
            break;
        items.push_back(e);
    }
    return items;
}

// The country index may count per mode, but separate mode columns are used only when the contest
// is mixed mode as well.
bool countryPerMode() { return RULES_isMixedMode() && CTY_isCountPerMode(); }
// When a country counts neither per band nor per mode, one coloured label per country says
// everything and band cells are not needed.
bool singleColumnForm() { return !CTY_isCountPerBand() && !CTY_isCountPerMode(); }

int slots(const Bands& bands, bool perMode)
{
    // Six shown bands give 6 columns, or 12 when two modes are counted apart. The max keeps one
    // column per band when the mode list is empty.
    return bands.shownBandCount * (perMode ? std::max(1, int(bands.modes.size())) : 1);
}

// The single test of an item on the entry line's mode and band, coloured as a cell.
Colour singleColour(const Test& notWorked, const Test& atMostOnce, bool orange, const Display& d, const Bands& b,
                    int item)
{
    // Tested first, so orange is only ever considered for an item that is already worked in this
    // mode and band.
    if (notWorked(item, b.currentMode, b.currentBand))
        return NOT_WORKED;
    // The atMostOnce test may be empty, as it is when paintListAndEntities passes nullptr, so it
    // is checked before it is called.
    if (orange && d.privateFeatures && atMostOnce && atMostOnce(item, b.currentMode, b.currentBand))
        return ORANGE;
    return WORKED;
}

// The country section: the country file (or the call-area list), excluded unless the entity
// counts, grouped by continent, country-index tests.
Section countrySection(const Entities& items, bool callAreas, bool singleColumn, const CMultEngine& engine)
{
    Section s;
    s.count = int(items.size());
    s.perMode = countryPerMode();
    s.slotCount = slots(engine.bands(), s.perMode);
    // Capturing the reference parameter binds to the caller's vector, not to this function's
    // frame. The callbacks stay valid after the return for as long as that vector lives, so never
    // pass a temporary here.
    s.continent = [&items](int i) { return items[size_t(i)]->nContinent; };
    s.excluded = [&items](int i) { return RULES_countryIsMultiplier(items[size_t(i)]) == 0; };
    if (callAreas) {
        s.notWorked = [&items](int i, int m, int b) { return CALLAREA_isNotWorked(items[size_t(i)], m, b) != 0; };
        s.atMostOnce = [&items](int i, int m, int b) {
            return CALLAREA_isWorkedAtMostOnce(items[size_t(i)], m, b) != 0;
        };
    } else {
        s.notWorked = [&items](int i, int m, int b) { return CTY_isNewCountry(items[size_t(i)], m, b) != 0; };
        s.atMostOnce = [&items](int i, int m, int b) { return CTY_isWorkedAtMostOnce(items[size_t(i)], m, b) != 0; };
    }
    // The caller must allow the single-column form and the contest must count countries only once
    // overall; otherwise the label ends in a colon and band cells follow it.
    if (singleColumn && singleColumnForm()) {
        s.label = [&items](int i) { return MULT_format("%5s", items[size_t(i)]->szPrefix); };
        const Display d = engine.display();
        const Bands& b = engine.bands();
        // The two tests and the display are copied because s itself is returned, but the bands are
        // held by reference, so the section must not outlive the engine.
        s.single = [nw = s.notWorked, once = s.atMostOnce, d, &b](int i) { return singleColour(nw, once, true, d, b, i); };
    } else {
        s.label = [&items](int i) { return MULT_format("%5s :", items[size_t(i)]->szPrefix); };
        // "%5s :" makes seven characters for a prefix of up to five, and one more leaves a blank
        // before the first cell.
        s.advance = 8;
    }
    return s;
}

// Worked prefixes: "%6s :" (or "%5s :"), per mode only where asked.
Section prefixSection(const std::vector<std::string>& keys, const char* labelFormat, bool perMode,
                      const CMultEngine& engine)
{
    Section s;
    s.count = int(keys.size());
    // The format is kept as a bare pointer, so callers have to pass text that lasts through Run,
    // such as a string literal.
    s.label = [&keys, labelFormat](int i) { return MULT_format(labelFormat, keys[size_t(i)].c_str()); };
    s.perMode = perMode;
    s.slotCount = slots(engine.bands(), perMode);
    s.notWorked = [&keys](int i, int m, int b) { return PREFIX_isNewPrefixText(keys[size_t(i)].c_str(), m, b) != 0; };
    s.atMostOnce = [&keys](int i, int m, int b) {
        return PREFIX_isSinglePrefixQso(keys[size_t(i)].c_str(), m, b) != 0;
    };
    return s;
}

// Lists the zone tracker's keys for one mode and band. The zone layouts pass -1 for both, while
// the district layout passes the entry line's own values.
std::vector<std::string> workedZones(int mode, int band)
{
    std::vector<std::string> items;
    if (!ZONE_beginIteration())
        return items;
    char key[256] = {};
    while (ZONE_getNextWorked(mode, band, key)) {
        items.emplace_back(key);
        // Clears the whole buffer so that nothing of a longer key can remain behind a shorter one.
        std::memset(key, 0, sizeof key);
    }
    return items;
}

Section zoneSection(const std::vector<std::string>& items, const std::string& labelFormat, const CMultEngine& engine)
{
    Section s;
    s.count = int(items.size());
    // The format is copied into the callback because callers build it with MULT_format as a
    // temporary that is gone before Run uses the section.
    s.label = [&items, labelFormat](int i) { return MULT_format(labelFormat.c_str(), items[size_t(i)].c_str()); };
    s.perMode = RULES_isMixedMode() && ZONE_isZonePerMode();
    s.slotCount = slots(engine.bands(), s.perMode);
    s.notWorked = [&items](int i, int m, int b) { return ZONE_isNotWorked(items[size_t(i)].c_str(), m, b) != 0; };
    s.atMostOnce = [&items](int i, int m, int b) {
        return ZONE_isWorkedAtMostOnce(items[size_t(i)].c_str(), m, b) != 0;
    };
    return s;
}

// Gives 0 for an empty list, so widths derived from it are still valid: the zone format then
// becomes "%1s :".
size_t longest(const std::vector<std::string>& items)
{
    size_t w = 0;
    for (const std::string& s : items)
        w = std::max(w, s.size());
    return w;
}

// Lines for the scroll range of a layout that ends with the engine's trailing blank line.
Output finishSections(CMultEngine& engine)
{
    Output out = engine.Finish();
    out.lines -= 1;
    return out;
}

// Lines of a free-flow layout: the last line counts when it holds something.
Output finishFlow(CMultEngine& engine, bool countPartialLine)
{
    // At column 0 nothing is pending, and another NewLine would count a line that holds no text.
    if (countPartialLine && engine.col() != 0)
        engine.NewLine();
    return engine.Finish();
}

void paintEntitiesByContinent(CMultEngine& e, const View& v)
{
    const Entities items = countryItems(v.callArea);
    e.Run(countrySection(items, v.callArea, true, e), v.continentOrder);
}

void paintCis(CMultEngine& e, const View& v)
{
    const Entities items = countryItems(false);
    // Kept in a variable because the second section takes over its column settings.
    const Section a = countrySection(items, false, false, e);
    e.Run(a, v.continentOrder);
    e.HeaderBar(58188, APP_string(58188, "CIS"));
    Entities cis;
    for (int n = 1; n <= CIS_getCount(); ++n)
        if (const tagCTY_ENTITY* c = CIS_getEntity(n))
            cis.push_back(c);
    Section s;
    s.count = int(cis.size());
    s.label = [&cis](int i) { return MULT_format("%5s :", cis[size_t(i)]->szPrefix); };
    s.advance = 8;
    // The same columns as the country section above, so that the cells of both sections line up.
    s.perMode = a.perMode;
    s.slotCount = a.slotCount;
    // In this layout the zone tracker is asked with the entity's prefix as its key, not the
    // country index.
    s.notWorked = [&cis](int i, int m, int b) { return ZONE_isNotWorked(cis[size_t(i)]->szPrefix, m, b) != 0; };
    s.atMostOnce = [&cis](int i, int m, int b) {
        return ZONE_isWorkedAtMostOnce(cis[size_t(i)]->szPrefix, m, b) != 0;
    };
    e.Run(s);
}

void paintPrefixes(CMultEngine& e)
{
    const std::vector<std::string> keys = MULT_workedPrefixes();
    // Prefixes get one column per band here, even in a mixed-mode contest.
    e.Run(prefixSection(keys, "%6s :", false, e));
}

void paintPrefixesAndEntities(CMultEngine& e, const View& v)
{
    paintPrefixes(e);
    paintEntitiesByContinent(e, v);
}

void paintEntitiesAndCallAreas(CMultEngine& e, const View& v)
{
    const Entities items = countryItems(false);
    const Section a = countrySection(items, false, true, e);
    e.Run(a, v.continentOrder);
    e.HeaderBar(58667, APP_string(58667, "Call areas"));
    const Entities areas = countryItems(true);
    // The call areas follow the form the country section really got: if that one has a single
    // test, this one may have it too, otherwise both show cells.
    Section s = countrySection(areas, true, a.single != nullptr, e);
    // Drops the grouping by continent set by countrySection; Run is also called without a
    // continent order.
    s.continent = nullptr;
    // Call areas are judged by the alternative multiplier rule in place of the one countrySection
    // installed.
    s.excluded = [&areas](int i) { return RULES_countryIsMultiplierAlt(areas[size_t(i)]) == 0; };
    s.perMode = a.perMode;
    s.slotCount = a.slotCount;
    e.Run(s);
}

void paintHqStations(CMultEngine& e)
{
    const std::vector<HqItem> items = MULT_workedHqKeys();
    Section s;
    s.count = int(items.size());
    s.label = [&items](int i) {
        // The QSO index comes from the key walk. If no record is found, the call column is left
        // blank and the key still lines up.
        const tagQSO_v4* q = LOG_getQso(items[size_t(i)].firstQso);
        std::string key = "(" + items[size_t(i)].key + ")";
        // Only the label gets blanks for underscores: key "A_B" shows as "(A B)". The tests below
        // use the stored key, which must keep its underscores to be found.
        std::replace(key.begin(), key.end(), '_', ' ');
        return MULT_format("%12s %-12s :", q ? q->szLoggedCall : "", key.c_str());
    };
    // Twelve for the call, a blank, twelve for the bracketed key and " :" make 27 characters; one
    // more separates the cells.
    s.advance = 28;
    s.slotCount = e.bands().shownBandCount;
    s.notWorked = [&items](int i, int m, int b) { return HQMULT_isNewText(items[size_t(i)].key.c_str(), m, b) != 0; };
    s.atMostOnce = [&items](int i, int m, int b) {
        return HQMULT_isSingleText(items[size_t(i)].key.c_str(), m, b) != 0;
    };
    e.Run(s);
}

// Lays out the references as running text, with a break and perhaps a continent bar whenever the
// first two characters change. This needs the sorted order MULT_workedMiscInfo gives, since an
// unsorted list would open the same group several times.
void paintIota(CMultEngine& e, const View& v)
{
    const std::vector<std::string> refs = MULT_workedMiscInfo(255);
    const Bands& b = e.bands();
    // In this category each band appears twice, with mode 0 marked C and mode 1 marked S. In the
    // others it appears once, without a letter.
    const bool mixed = LOG_getHeader()->nModeCategoryId == 2;
    // Folds the entry line's mode into the two values tested here: 0 stays 0 and every other mode
    // becomes 1.
    const int singleMode = b.currentMode == 0 ? 0 : 1;
    // Two blanks match no ordinary reference, so the first one opens a group of its own.
    std::string group = "  ";
    bool first = true;
    for (const std::string& ref : refs) {
        const std::string head = ref.substr(0, std::min<size_t>(2, ref.size()));
        // A reference of two characters or fewer has no rest; the length check keeps substr from
        // being called past the end, which would throw.
        const std::string rest = ref.size() > 2 ? ref.substr(2) : "";
        if (head != group) {
            // No gap goes above the first group. Later ones ask for one line when the column is
            // already 0, and two when the previous line is still partly filled.
            if (!first)
                e.BlankLines(e.col() == 0 ? 1 : 2);
            first = false;
            group = head;
            e.col() = 0;
            const int continent = CTY_continentFromText(head.c_str());
            // A head that gives no continent from 1 to 7 still starts a new group, but without a
            // bar.
            if (continent >= 1 && continent <= 7) {
                e.ContinentBar(continent);
                e.col() = 0;
            }
        }
        const int start = e.col();
        // Asked once per item. The column moves on below even when nothing is drawn, so the layout
        // and its line count do not depend on the scroll position.
        const bool visible = e.Visible();
        if (visible)
            e.Put(e.col(), MULT_format("%s-%s:", head.c_str(), rest.c_str()), MULTIPLIERS);
        // "EU005" is shown as "EU-005:", which is seven characters, and the eighth is the gap
        // before the first band.
        e.col() += 8;
        for (size_t n = 0; n < b.bands.size(); ++n) {
            const int band = b.bands[n];
            for (int m = 0; m < (mixed ? 2 : 1); ++m) {
                const int mode = mixed ? m : singleMode;
                const std::string text = mixed ? b.bandNames[n] + (m == 0 ? 'C' : 'S') : b.bandNames[n];
                Colour c = WORKED;
                if (MISCINFO_isNotWorked(ref.c_str(), mode, band))
                    c = NOT_WORKED;
                else if (v.display.privateFeatures && MISCINFO_isWorkedAtMostOnce(ref.c_str(), mode, band))
                    c = ORANGE;
                if (visible)
                    e.Put(e.col(), text, c);
                // The text's own length plus one blank: "20C" moves the column on by 4.
                e.col() += int(text.size()) + 1;
            }
        }
        // Passes the full width just used, label and bands together, so an item is treated as one
        // piece.
        e.EndItem(e.col() - start);
    }
}

} // namespace

// Walks the sorted prefixes with a single forward index. With "DL1" and "DL3" the stem is "DL",
// and the row runs from DL0 to DL9; DL1 and DL3 each match the next prefix and are coloured as
// worked, the other eight as not worked. The text order is essential, because the index never goes
// back.
void MULT_paintDigitGrid(CMultEngine& e, const std::vector<std::string>& prefixes)
{
    const int width = int(longest(prefixes));
    // The doubled percent sign survives the first formatting: a width of 3 gives " %-3s", a blank
    // followed by a left-aligned cell.
    const std::string cellFormat = MULT_format(" %%-%ds", width);
    const int rowWidth = 10 * (width + 1);
    size_t next = 0;
    while (next < prefixes.size()) {
        const std::string& head = prefixes[next];
        const bool visible = e.Visible();
        const int start = e.col();
        if (head.empty() || !std::isdigit(static_cast<unsigned char>(head.back()))) {
            // A prefix without a final digit has no row of its own digits: it takes a row
            // of one cell, so every prefix is shown once and the grid ends.
            if (visible)
                e.Put(e.col(), MULT_format(cellFormat.c_str(), head.c_str()), WORKED);
            ++next;
        } else {
            // The row includes the head's own last digit, so at least one prefix is used up by
            // each row and the outer loop always moves on.
            const std::string stem = head.substr(0, head.size() - 1);
            for (const char digit : std::string("0123456789")) {
                const std::string cell = stem + digit;
                Colour c = NOT_WORKED;
                // The bound is checked again because the last prefix may be matched in the middle
                // of a row, with the remaining digits still to be drawn.
                if (next < prefixes.size() && prefixes[next] == cell) {
                    c = WORKED;
                    ++next;
                }
                if (visible)
                    e.Put(start + (digit - '0') * (width + 1), MULT_format(cellFormat.c_str(), cell.c_str()), c);
            }
        }
        // Set to the full row width even after a one-cell row, so that every row takes the same
        // space.
        e.col() = start + rowWidth;
        e.EndItem(rowWidth);
    }
}

namespace {

void paintListAndEntities(CMultEngine& e, bool home)
{
    std::vector<std::string> keys;
    char key[64], text[256];
    for (int pos = MULTLIST_beginListIteration(); pos != 0;) {
        // Position 0 marks the end, but the call that returns it has still delivered an entry, so
        // the key is stored before the loop condition is checked. An empty list starts at 0 and
        // never enters the loop.
        pos = MULTLIST_getNextListEntry(pos, key, sizeof key, text, sizeof text);
        // Keys are cut to eight characters, and it is this cut form that the worked tests below
        // receive.
        keys.emplace_back(std::string(key).substr(0, 8));
    }
    MULT_sortText(keys);
    // If the list counts neither per band nor per mode, cells would repeat the same answer, so the
    // label itself carries the colour.
    const bool cells = MULTLIST_isDupePerBand() || MULTLIST_isDupePerMode();
    const bool perMode = RULES_isMixedMode() && MULTLIST_isDupePerMode();
    Section s;
    s.count = int(keys.size());
    s.perMode = perMode;
    s.slotCount = slots(e.bands(), perMode);
    s.notWorked = [&keys](int i, int m, int b) { return MULTLIST_isNotWorked(keys[size_t(i)].c_str(), m, b) != 0; };
    s.atMostOnce = [&keys](int i, int m, int b) {
        return MULTLIST_isWorkedAtMostOnce(keys[size_t(i)].c_str(), m, b) != 0;
    };
    if (cells) {
        s.label = [&keys](int i) { return MULT_format("%5s :", keys[size_t(i)].c_str()); };
    } else {
        s.label = [&keys](int i) { return MULT_format("%5s  ", keys[size_t(i)].c_str()); };
        const Display d = e.display();
        const Bands& b = e.bands();
        // No at-most-once test is passed and orange is off, so a key shows only as worked or not
        // worked.
        s.single = [nw = s.notWorked, d, &b](int i) { return singleColour(nw, nullptr, false, d, b, i); };
    }
    e.Run(s);
    // The country iteration is started only to learn whether there is anything to show; the items
    // themselves come from countryItems.
    if (!home || !CTY_beginEntityIteration())
        return;
    // The home station's DXCC section: only the entities worked at least once.
    e.HeaderBar(57961, APP_string(57961, "DXCC entities"));
    const Entities items = countryItems(false);
    Section d = countrySection(items, false, false, e);
    d.continent = nullptr;
    d.perMode = countryPerMode();
    // Takes the list section's column count, so the countries line up under the keys above.
    d.slotCount = s.slotCount;
    d.workedOnly = true;
    if (!cells) {
        // Without cells the label loses its colon, and the advance that countrySection set for the
        // cell form is replaced too.
        d.label = [&items](int i) { return MULT_format("%5s  ", items[size_t(i)]->szPrefix); };
        d.advance = -1;
        // A constant is enough, because workedOnly already leaves out the countries that were not
        // worked.
        d.single = [](int) { return WORKED; };
    }
    e.Run(d);
}

void paintDistricts(CMultEngine& e, const View& v, bool home)
{
    if (home)
        paintEntitiesByContinent(e, v);
    const Bands& b = e.bands();
    // Only districts worked in the entry line's mode and band are listed, so the list changes with
    // the entry line and no cell needs the not-worked colour.
    std::vector<std::string> districts = workedZones(b.currentMode, b.currentBand);
    MULT_sortText(districts);
    // Leaves before the header bar, so a log without districts gets no empty section.
    if (districts.empty())
        return;
    if (home)
        e.HeaderBar(57946, APP_string(57946, "Russian districts"));
    std::string previous;
    for (size_t n = 0; n < districts.size(); ++n) {
        const std::string& d = districts[n];
        const std::string head = d.substr(0, std::min<size_t>(2, d.size()));
        // Each two-character head begins on a new line. At column 0 the line is already fresh, and
        // another break would leave an empty one.
        if (n > 0 && head != previous && e.col() != 0)
            e.NewLine();
        previous = head;
        // "ABCD" becomes "AB-CD", and a key of just two characters becomes "AB-".
        const std::string text = head + "-" + (d.size() > 2 ? d.substr(2) : "");
        Colour c = WORKED;
        if (v.display.privateFeatures && ZONE_isWorkedAtMostOnce(d.c_str(), b.currentMode, b.currentBand))
            c = ORANGE;
        const int start = e.col();
        if (e.Visible())
            e.Put(e.col(), text, c);
        e.col() += int(text.size()) + 1;
        e.EndItem(e.col() - start);
    }
}

void paintHeadquartersAndEntities(CMultEngine& e, const View& v)
{
    e.HeaderBar(57771, APP_string(57771, "Headquarters"));
    const std::vector<std::string> hq = MULT_workedMiscInfo(255);
    Section s;
    s.count = int(hq.size());
    s.label = [&hq](int i) { return MULT_format("%12s :", hq[size_t(i)].c_str()); };
    s.advance = 15;
    s.slotCount = e.bands().shownBandCount;
    s.notWorked = [&hq](int i, int m, int b) { return MISCINFO_isNotWorked(hq[size_t(i)].c_str(), m, b) != 0; };
    // Every worked headquarters cell gets the bonus colour, whatever the number of QSOs.
    s.workedColour = [](int, int, int) { return BONUS; };
    // When Run returns 0, a blank line keeps this header apart from the country section that
    // follows.
    if (e.Run(s) == 0)
        e.BlankLines(1);
    const Entities items = countryItems(false);
    Section c = countrySection(items, false, false, e);
    // Three valid QSOs of a country on a band and mode earn its bonus.
    c.workedColour = [&items](int i, int m, int b) {
        return CTY_countEntityQsos(items[size_t(i)]->szPrefix, m, b, 1) >= 3 ? BONUS : WORKED;
    };
    e.Run(c, v.continentOrder);
}

void paintPrefixesAndEec(CMultEngine& e)
{
    e.HeaderBar(58066, APP_string(58066, "Prefixes"));
    const std::vector<std::string> keys = MULT_workedPrefixes();
    if (e.Run(prefixSection(keys, "%5s :", false, e)) == 0)
        e.BlankLines(1);
    e.HeaderBar(58064, APP_string(58064, "European Economic Community"));
    Entities eec;
    for (int n = 1; n <= EEC_getCount(); ++n)
        if (const tagCTY_ENTITY* c = EEC_getEntity(n))
            eec.push_back(c);
    // Uses the ordinary country tests and the ordinary multiplier rule, so an entity on this list
    // that does not count in the contest is still excluded.
    Section s = countrySection(eec, false, false, e);
    s.continent = nullptr;
    e.Run(s);
}

void paintGridSquares(CMultEngine& e)
{
    std::vector<std::string> squares;
    if (GRIDMULT_beginKeys()) {
        char key[256] = {};
        while (GRIDMULT_walk(-1, -1, key)) {
            squares.emplace_back(key);
            std::memset(key, 0, sizeof key);
        }
    }
    MULT_sortText(squares);
    Section s;
    s.count = int(squares.size());
    s.label = [&squares](int i) { return MULT_format("%4s :", squares[size_t(i)].c_str()); };
    s.advance = 7;
    // No at-most-once test is set for this section, so the orange colour has to stay off.
    s.orange = false;
    s.perMode = RULES_isMixedMode() && GRIDMULT_isPerMode();
    s.slotCount = slots(e.bands(), s.perMode);
    s.notWorked = [&squares](int i, int m, int b) {
        return GRIDMULT_isNewSquareText(squares[size_t(i)].c_str(), m, b) != 0;
    };
    e.Run(s);
}

void paintZones(CMultEngine& e, bool secondList)
{
    std::vector<std::string> items;
    if (secondList) {
        int pos = 0;
        std::string key, text;
        // Position 0 both starts the walk and ends it, so the test must come after the call. The
        // check for an empty key covers a call that delivers nothing.
        do {
            EXCHLIST_getNextEntry(pos, key, text);
            if (!key.empty())
                items.push_back(key.substr(0, 8));
        } while (pos != 0);
    } else {
        items = workedZones(-1, -1);
    }
    MULT_sortZones(items);
    const int w = int(longest(items));
    // With a longest key of 2 the format is "%3s :", which leaves one blank before the widest key.
    Section s = zoneSection(items, MULT_format("%%%ds :", w + 1), e);
    if (secondList)
        // Keys right-aligned in the longest key's width, padded with "0" (7 shows as 07).
        s.label = [&items, w](int i) {
            const std::string& key = items[size_t(i)];
            return std::string(size_t(std::max(0, w - int(key.size()))), '0') + key + " :";
        };
    e.Run(s);
}

void paintDokSection(CMultEngine& e)
{
    e.HeaderBar(58253, APP_string(58253, "DOK"));
    std::vector<std::string> zones = workedZones(-1, -1);
    MULT_sortZones(zones);
    // The temporary format string is fine here because zoneSection copies it, while zones stays
    // alive through the Run.
    e.Run(zoneSection(zones, MULT_format("%%%ds :", int(longest(zones)) + 1), e));
    if (e.LastPassEmpty())
        e.BlankLines(1);
}

} // namespace

// Maps the rule set's kind to a layout. In a locator contest only two kinds have one and all
// others show nothing; outside it, those same two kinds fall back to the plain country layout.
Choice MULT_chooseLayout(RulesMultLayout kind, bool locator, bool dx)
{
    using K = RulesMultLayout;
    Choice c;
    c.homeStation = !dx;
    if (locator) {
        if (kind == K::GridSquares)
            c.layout = Layout::GridSquares;
        else if (kind == K::LocatorEntities)
            c.layout = Layout::EntitiesByContinent;
        else
            c.layout = Layout::None;
        return c;
    }
    switch (kind) {
    case K::HqStations: c.layout = Layout::HqStations; break;
    case K::PrefixDigitGrid: c.layout = Layout::PrefixDigitGrid; break;
    case K::EntitiesAndDistricts: c.layout = Layout::EntitiesAndDistricts; break;
    case K::Cis: c.layout = Layout::CisLayout; break;
    // A DX station gets the prefixes and a home station the countries. The kind with the EEC list
    // is split in the same way.
    case K::PrefixesWhenDx: c.layout = dx ? Layout::Prefixes : Layout::EntitiesByContinent; break;
    case K::Prefixes: c.layout = Layout::Prefixes; break;
    case K::ZonesWithSecondList:
        c.layout = Layout::Zones;
        c.secondList = true;
        break;
    case K::Zones: c.layout = Layout::Zones; break;
    case K::IotaReferences: c.layout = Layout::IotaReferences; break;
    case K::HeadquartersAndEntities: c.layout = Layout::HeadquartersAndEntities; break;
    case K::ZonesAndPrefixes: c.layout = Layout::ZonesAndPrefixes; break;
    case K::ZonesAndEntities: c.layout = Layout::ZonesAndEntities; break;
    case K::EntitiesAndCallAreas: c.layout = Layout::EntitiesAndCallAreas; break;
    case K::ListAndEntities: c.layout = Layout::ListAndEntities; break;
    case K::PrefixesAndEntities: c.layout = Layout::PrefixesAndEntities; break;
    case K::PrefixesAndEecWhenDx: c.layout = dx ? Layout::PrefixesAndEec : Layout::EntitiesByContinent; break;
    case K::Entities:
    case K::GridSquares:
    case K::LocatorEntities: c.layout = Layout::EntitiesByContinent; break;
    }
    // A kind that no case names keeps the default from Choice, countries by continent.
    return c;
}

const char* MULT_layoutName(Layout layout)
{
    // Indexed directly by the enumerator's value, so the names must stay in the order of Layout,
    // and a new layout needs its name at the same position.
    static const char* const names[] = {"None",
                                        "EntitiesByContinent",
                                        "CisLayout",
                                        "PrefixesAndEntities",
                                        "EntitiesAndCallAreas",
                                        "HqStations",
                                        "IotaReferences",
                                        "Prefixes",
                                        "PrefixDigitGrid",
                                        "ListAndEntities",
                                        "EntitiesAndDistricts",
                                        "HeadquartersAndEntities",
                                        "PrefixesAndEec",
                                        "GridSquares",
                                        "Zones",
                                        "ZonesAndEntities",
                                        "ZonesAndPrefixes"};
    return names[int(layout)];
}

Bands MULT_currentBands()
{
    Bands b;
    const uint32_t hidden = LOG_getHiddenBandsMask();
    for (int pos = 0;; ++pos) {
        const int band = RULES_getBand(pos);
        if (band < 0)
            break;
        // Band 5 is tested against bit 5. The remainder keeps the shift below 32, since a wider
        // shift of a 32-bit value is undefined.
        if (hidden & (1u << (band % 32)))
            continue;
        // bands and bandNames grow together, because paintIota reads both with one index.
        b.bands.push_back(band);
        b.bandNames.emplace_back(RULES_getBandName(band));
    }
    for (int pos = 0;; ++pos) {
        const int mode = RULES_getMode(pos);
        if (mode < 0)
            break;
        b.modes.push_back(mode);
        const char* name = RULES_getModeTextOf(mode, 0);
        // A mode without text gets a blank, so modeLetters keeps one entry for each mode.
        b.modeLetters.push_back(name && *name ? name[0] : ' ');
    }
    b.currentMode = LOG_getCurrentModeId();
    b.currentBand = LOG_getCurrentBandId();
    // slots() multiplies by this count while paintIota walks the bands list, so both must describe
    // the same set of bands.
    b.shownBandCount = LOG_getShownBandCount();
    return b;
}

std::vector<int> MULT_currentContinentOrder()
{
    const tagCTY_ENTITY* own = RULES_getOwnStationInfo();
    const int positions = RULES_usesCountryOverrides() ? 7 : 6;
    // Without own-station data the order is built with 0 as the own continent.
    return MULT_continentOrder(own ? own->nContinent : 0, positions,
                               [](int k) { return RULES_isMultiplierContinent(k) != 0; });
}

// Works on a copy, so the stored settings stay as they are. The fixed-display flag is tested first
// and wins if both are set; it also resets the order, while show-all only stops items from being
// hidden.
Display MULT_forcedDisplay(unsigned multWindowFlags, Display d)
{
    if (multWindowFlags & RULES_MULTWND_FIXED_DISPLAY) {
        d.order = 0;
        d.hideCleanSweeps = d.hideNeverWorked = false;
    } else if (multWindowFlags & RULES_MULTWND_SHOW_ALL) {
        d.hideCleanSweeps = d.hideNeverWorked = false;
    }
    return d;
}

bool MULT_usesCallAreas() { return (RULES_getMultiplierKinds() & RULES_MULT_KIND_CALL_AREA_COUNTRIES) != 0; }

void MULT_sortText(std::vector<std::string>& items) { std::sort(items.begin(), items.end()); }

void MULT_sortZones(std::vector<std::string>& items)
{
    // One item that is empty or starts with something else switches the whole list to text order.
    // "10", "9", "2" becomes 2, 9, 10, but with "K" added it becomes 10, 2, 9, K. Only the first
    // character is checked.
    const bool numeric = std::all_of(items.begin(), items.end(), [](const std::string& s) {
        return !s.empty() && std::isdigit(static_cast<unsigned char>(s[0]));
    });
    // The stable sort keeps items of equal value, such as "05" and "5", in the order they came in.
    if (numeric)
        std::stable_sort(items.begin(), items.end(),
                         [](const std::string& a, const std::string& b) { return std::atoi(a.c_str()) < std::atoi(b.c_str()); });
    else
        MULT_sortText(items);
}

std::vector<std::string> MULT_workedPrefixes()
{
    std::vector<std::string> keys;
    if (!PREFIX_beginKeys())
        return keys;
    char key[256];
    // The limit is one less than the buffer, which leaves a byte for the terminating zero. A
    // negative result ends the walk.
    while (PREFIX_walk(key, 255) >= 0)
        keys.emplace_back(key);
    MULT_sortText(keys);
    return keys;
}

std::vector<HqItem> MULT_workedHqKeys()
{
    std::vector<HqItem> items;
    if (!HQMULT_beginKeys())
        return items;
    char key[32];
    // The walk returns the QSO index that the label later looks up. Index 0 is a valid record, so
    // only a negative value ends the loop.
    for (int qso = HQMULT_walk(key, 15); qso >= 0; qso = HQMULT_walk(key, 15))
        if (key[0])
            items.push_back({key, qso});
    std::sort(items.begin(), items.end(), [](const HqItem& a, const HqItem& b) { return a.key < b.key; });
    return items;
}

std::vector<std::string> MULT_workedMiscInfo(int room)
{
    std::vector<std::string> values;
    if (!MISCINFO_beginIteration())
        return values;
    // One byte more than the room offered to the tracker, for the terminating zero.
    std::vector<char> key(size_t(room) + 1);
    while (MISCINFO_getNextWorked(key.data(), room) >= 0)
        values.emplace_back(key.data());
    MULT_sortText(values);
    return values;
}

Output MULT_finishFlow(CMultEngine& e) { return finishFlow(e, true); }

Output MULT_paint(const View& v)
{
    const Choice c = MULT_chooseLayout(RULES_getMultLayout(), RULES_isLocatorContest() != 0, RULES_isOwnStationDx() != 0);
    // Bands, modes and the entry-line position are read once here, so every section of one paint
    // works from the same state.
    CMultEngine e(v.metrics, v.display, MULT_currentBands());
    switch (c.layout) {
    // Nothing is laid out, so the engine's result is returned without the one-line deduction made
    // for section layouts.
    case Layout::None: return e.Finish();
    case Layout::EntitiesByContinent: paintEntitiesByContinent(e, v); break;
    case Layout::CisLayout: paintCis(e, v); break;
    case Layout::PrefixesAndEntities: paintPrefixesAndEntities(e, v); break;
    case Layout::EntitiesAndCallAreas: paintEntitiesAndCallAreas(e, v); break;
    case Layout::HqStations: paintHqStations(e); break;
    // The IOTA layout finishes without closing a partly filled last line; the digit grid and the
    // districts do close theirs.
    case Layout::IotaReferences: paintIota(e, v); return finishFlow(e, false);
    case Layout::Prefixes: paintPrefixes(e); break;
    case Layout::PrefixDigitGrid: MULT_paintDigitGrid(e, MULT_workedPrefixes()); return finishFlow(e, true);
    case Layout::ListAndEntities: paintListAndEntities(e, c.homeStation); break;
    case Layout::EntitiesAndDistricts:
        paintDistricts(e, v, c.homeStation);
        return finishFlow(e, true);
    case Layout::HeadquartersAndEntities: paintHeadquartersAndEntities(e, v); break;
    case Layout::PrefixesAndEec: paintPrefixesAndEec(e); break;
    case Layout::GridSquares: paintGridSquares(e); break;
    case Layout::Zones: paintZones(e, c.secondList); break;
    case Layout::ZonesAndEntities:
        paintDokSection(e);
        {
            // The inner block ends the life of items before the next case label, since C++ does
            // not let a switch jump past an initialised variable that is still in scope.
            const Entities items = countryItems(v.callArea);
            // The single-column form is refused here, so countries show cells even when they count
            // only once overall.
            e.Run(countrySection(items, v.callArea, false, e), v.continentOrder);
        }
        break;
    case Layout::ZonesAndPrefixes: {
        paintDokSection(e);
        e.HeaderBar(58066, APP_string(58066, "Prefixes"));
        const std::vector<std::string> keys = MULT_workedPrefixes();
        // Unlike the other prefix layouts, this one splits its columns by mode when the contest is
        // mixed and the prefix tracker counts per mode.
        e.Run(prefixSection(keys, "%6s :", RULES_isMixedMode() && PREFIX_isPerMode(), e));
        break;
    }
    }
    return finishSections(e);
}

} // namespace mult
