/*
 * Keeps hit areas in a list searched from the front; setting an equal rectangle again drops the
 * old entry and appends, so it then ranks behind earlier overlapping ones.
 */
#include "foundation/map_rect_to_ptr.h"

void CMapRectToPtr::SetAt(const childwnd::Rect& rect, void* value)
{
    RemoveKey(rect);
    m_entries.push_back({rect, value});
}

bool CMapRectToPtr::RemoveKey(const childwnd::Rect& rect)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->rect == rect) {
            m_entries.erase(it);
            return true;
        }
    return false;
}

bool CMapRectToPtr::Lookup(int x, int y, void*& value) const
{
    for (const Entry& e : m_entries)
        if (childwnd::contains(e.rect, x, y)) {
            value = e.value;
            return true;
        }
    // On a miss value is left untouched.
    return false;
}
