#include "support/reportfolder.h"

#include <QDir>
#include <QFile>

ReportFolder::ReportFolder() : m_previous(QDir::currentPath()) {
    QDir(m_dir.path()).mkdir(QStringLiteral("relatorios"));
    QDir::setCurrent(m_dir.path());
}

ReportFolder::~ReportFolder() {
    QDir::setCurrent(m_previous);
}

void ReportFolder::write(const QString& name, const QByteArray& content) const {
    QFile file(QDir(m_dir.path()).filePath(QStringLiteral("relatorios/") + name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the template %s", qPrintable(name));
}
