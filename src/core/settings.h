#pragma once

#include <QMap>
#include <QString>

// One section of "settings.ini" in the current working directory (never the program's own
// folder). The file is only read; a missing file or key reads as empty text.
class Settings {
public:
    explicit Settings(QMap<QString, QString> values) : values_(std::move(values)) {}
    QString value(const QString& key, const QString& fallback = {}) const {
        return values_.value(key, fallback);
    }

private:
    QMap<QString, QString> values_;
};

Settings ReadSettingsSection(const QString& section);
