/*
 * Keeps the texts sorted and free of duplicates with one shared Brazilian Portuguese collator that
 * ignores case.
 */
#include "core/sortedtextlist.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace {

const QCollator& collator() {
    // Built once, on first use, then shared by every list.
    static const QCollator instance = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return instance;
}

} // namespace

bool TSortedTextList::add(const QString& text) {
    // Binary search for the first text not less than the new one, so the list stays sorted.
    const auto at = std::lower_bound(
        m_items.begin(), m_items.end(), text,
        [](const QString& a, const QString& b) { return collator().compare(a, b) < 0; });
    // Only the found neighbour can be equal. For example, "ana" is refused when "Ana" is present.
    if (at != m_items.end() && collator().compare(*at, text) == 0)
        return false;
    m_items.insert(at, text);
    return true;
}

int TSortedTextList::indexOf(const QString& text) const {
    for (int i = 0; i < count(); ++i) {
        if (collator().compare(m_items.at(i), text) == 0)
            return i;
    }
    return -1;
}
