#include "core/settings.h"

#include <QDir>
#include <QSettings>

Settings ReadSettingsSection(const QString& section) {
    QSettings file(QDir::current().filePath("settings.ini"), QSettings::IniFormat);
    file.beginGroup(section);
    QMap<QString, QString> values;
    for (const QString& key : file.childKeys()) {
        const QVariant value = file.value(key);
        // An unquoted value with commas comes back as a list; the file meant one text.
        values.insert(key, value.typeId() == QMetaType::QStringList ? value.toStringList().join(',')
                                                                    : value.toString());
    }
    return Settings(values);
}
