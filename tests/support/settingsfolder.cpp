#include "support/settingsfolder.h"

#include <QDir>
#include <QFile>

SettingsFolder::SettingsFolder(const QByteArray& ini) : previous_(QDir::currentPath()) {
    QFile file(dir_.filePath("settings.ini"));
    if (file.open(QIODevice::WriteOnly))
        file.write(ini);
    file.close();
    QDir::setCurrent(dir_.path());
}

SettingsFolder::~SettingsFolder() {
    QDir::setCurrent(previous_);
}

QByteArray SettingsFolder::geral(const QString& url, const QString& apikey) {
    return ("[Geral]\nurl=" + url + "\napikey=" + apikey + "\n").toUtf8();
}
