// Hit areas of a painted window: rectangles, each with the item drawn there. A painter
// records what it draws; the mouse and tooltip handlers ask what lies under a point.
#pragma once
#include "foundation/child_wnd_layout.h"

#include <list>

class CMapRectToPtr {
public:
    // Replaces an entry with an equal rectangle, then appends.
    void SetAt(const childwnd::Rect& rect, void* value);
    bool RemoveKey(const childwnd::Rect& rect);
    // The first entry, in insertion order, whose rectangle holds the point (right and
    // bottom edges outside).
    bool Lookup(int x, int y, void*& value) const;
    void RemoveAll() { m_entries.clear(); }
    size_t GetCount() const { return m_entries.size(); }

    struct Entry {
        childwnd::Rect rect;
        void* value;
    };
    const std::list<Entry>& Entries() const { return m_entries; }

private:
    std::list<Entry> m_entries;
};
