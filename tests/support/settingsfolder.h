#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throwaway working directory holding a "settings.ini", as the program reads it from the
// current directory; the previous directory comes back when the folder goes.
class SettingsFolder {
public:
    explicit SettingsFolder(const QByteArray& ini);
    ~SettingsFolder();
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    QString path() const { return dir_.path(); }

    // "[Geral]" with the given url and apikey.
    static QByteArray geral(const QString& url, const QString& apikey);

private:
    QTemporaryDir dir_;
    QString previous_;
};
