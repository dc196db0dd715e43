#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throwaway working directory with a "relatorios" folder, where reports look for their
// templates; the previous directory comes back when the folder goes.
class ReportFolder {
public:
    ReportFolder();
    ~ReportFolder();
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;

    QString path() const { return m_dir.path(); }
    // Writes relatorios/<name>.
    void write(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
