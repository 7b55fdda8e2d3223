// The list behind the "Default layout..." dialog: the information windows in the order
// they open for a log without a saved layout, each ticked when it is in the default set.
// Toolkit-free; the dialog shows it as a check list.
#pragma once
#include "foundation/child_wnd_layout.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDefaultLayoutList {
public:
    struct Item {
        int index;
        std::string title;
        bool checked;
        bool operator==(const Item&) const = default;
    };
    // exists(index): the window was created; title(index): its title in the current language.
    using Exists = std::function<bool(int index)>;
    using Title = std::function<std::string(int index)>;
    CDefaultLayoutList(Exists exists, Title title) : m_exists(std::move(exists)), m_title(std::move(title)) {}

    // The listed windows that exist, ticked in text order, then every other existing
    // window unticked.
    void Fill(const std::string& layoutText);
    void FillFactory() { Fill(FactoryText()); }
    // The windows in activation order (positionToIndex gives -1 past the end) ticked,
    // then every other existing window unticked.
    void FillFromActivationOrder(const std::function<int(int position)>& positionToIndex);

    // Moves keep the item selected; they do nothing where they cannot move.
    void Up();
    void Down();
    void Uppermost();
    void Downmost();
    void Select(int row) { m_selected = row; }
    int Selected() const { return m_selected; }
    void SetChecked(int row, bool on);

    bool CanMoveUp() const { return m_selected > 0 && m_selected < int(m_items.size()); }
    bool CanMoveDown() const { return m_selected >= 0 && m_selected < int(m_items.size()) - 1; }

    // "%d " of each ticked item's index among the first 31 items, in list order.
    std::string LayoutText() const;
    const std::vector<Item>& Items() const { return m_items; }

    static const char* FactoryText() { return "0 1 2 4 5 6"; }

private:
    void addRemaining();
    bool listed(const std::string& title) const;

    Exists m_exists;
    Title m_title;
    std::vector<Item> m_items;
    int m_selected = -1;
};

// Where the default windows of a first log go: each, the tallest first, at the free spot
// nearest the top, then the left, of the area (from 0,0), clear of the kept windows (the
// ones the user placed) and of the windows placed before it. Only the windows' sizes are
// read; the places come in the windows' order. A window that fits nowhere gets no place
// and stays where it is.
std::vector<std::optional<childwnd::Rect>> DEFLAYOUT_placeWindows(int areaWidth, int areaHeight,
                                                                  const std::vector<childwnd::Rect>& kept,
                                                                  const std::vector<childwnd::Rect>& windows);

// Where a window goes when no free spot holds it at its size but it can be smaller: the
// free spot (its top-left corner on the area's edges or on the right and bottom edges of a
// kept window) that holds it largest, no smaller than least and no larger than its size,
// nearest the top, then the left, among equals. None when even least finds no room.
std::optional<childwnd::Rect> DEFLAYOUT_placeShrunk(int areaWidth, int areaHeight,
                                                    const std::vector<childwnd::Rect>& kept,
                                                    const childwnd::Rect& window, int leastWidth, int leastHeight);

// Where a window being shown goes among the windows already there (kept): where it is when
// it lies inside the area clear of them; else the free spot nearest to where it is (the top,
// then the left, among equals); none when no free spot holds it at its size.
std::optional<childwnd::Rect> DEFLAYOUT_placeAmong(int areaWidth, int areaHeight, const std::vector<childwnd::Rect>& kept,
                                                   const childwnd::Rect& window);

// Where a window goes when no free spot holds it: inside the area, at the place (on the
// area's edges or beside a kept window) that covers the least of the kept windows; at the
// area's top-left corner when it is larger than the area.
childwnd::Rect DEFLAYOUT_leastCovering(int areaWidth, int areaHeight, const std::vector<childwnd::Rect>& kept,
                                       const childwnd::Rect& window);
