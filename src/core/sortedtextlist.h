#pragma once

#include <QStringList>

// A sorted list of texts for filling combo boxes: texts are kept in alphabetical order without
// regard to case, and a text equal to one already present (again without regard to case) is
// not added a second time.
class TSortedTextList {
public:
    // Adds the text in its place; false when an equal text is already there.
    bool add(const QString& text);
    void clear() { m_items.clear(); }

    const QStringList& items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    const QString& at(int index) const { return m_items.at(index); }
    int indexOf(const QString& text) const; // -1 when absent

private:
    QStringList m_items;
};
