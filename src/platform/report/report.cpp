#include "platform/report/report.h"

#include "platform/dialogs.h"
#include "platform/report/reportbuilder.h"
#include "platform/report/reporttemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString folderName = QStringLiteral("relatorios");

QString invalidMessage(const QString& name, int line) {
    return QStringLiteral("Modelo de relatório inválido: %1 (linha %2)").arg(name).arg(line);
}

} // namespace

TReport::TReport() = default;
TReport::~TReport() = default;

bool TReport::LoadFromFile(const QString& fileName) {
    m_template.reset();
    m_prepared.reset();
    QString name = QString(fileName).replace(u'\\', u'/');
    if (name.startsWith(folderName + u'/'))
        name.remove(0, folderName.size() + 1);
    m_templateName = folderName + u'/' + name;
    // Templates come from the folder only: a name that climbs out of it is not there.
    const QString clean = QDir::cleanPath(m_templateName);
    const QString path = QDir::current().filePath(clean);
    if (!clean.startsWith(folderName + u'/') || !QFileInfo(path).isFile()) {
        Dialogs::Error(QStringLiteral("Modelo de relatório não encontrado: ") + m_templateName);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs::Error(invalidMessage(m_templateName, 1));
        return false;
    }
    int line = 0;
    m_template =
        TReportTemplate::Parse(file.readAll(), QDir::current().filePath(folderName), &line);
    if (!m_template) {
        Dialogs::Error(invalidMessage(m_templateName, line));
        return false;
    }
    return true;
}

void TReport::SetDataset(const QString& name, TMemoryTable* table) {
    m_datasets.insert(name, table);
}

void TReport::SetVariableHandler(VariableHandler handler) {
    m_variables = std::move(handler);
}

TReportComponent* TReport::FindObject(const QString& name) const {
    return m_template ? m_template->FindObject(name) : nullptr;
}

void TReport::SetMargins(const QMarginsF& margins, QPageLayout::Unit unit) {
    if (!m_template)
        return;
    QPageLayout page = m_template->pageLayout();
    page.setUnits(unit);
    page.setMargins(margins);
    page.setUnits(QPageLayout::Millimeter);
    m_template->setPageLayout(page);
}

QPageLayout TReport::PageLayout() const {
    return m_template ? m_template->pageLayout() : QPageLayout();
}

void TReport::SetPageLayout(const QPageLayout& page) {
    if (!m_template)
        return;
    QPageLayout mm = page;
    mm.setUnits(QPageLayout::Millimeter);
    m_template->setPageLayout(mm);
}

bool TReport::PrepareReport() {
    m_prepared.reset();
    if (!m_template)
        return false;
    if (const int line = m_template->Check(m_datasets)) {
        Dialogs::Error(invalidMessage(m_templateName, line));
        return false;
    }
    m_prepared = TReportBuilder(*m_template, m_datasets, m_variables).Build();
    return true;
}

int TReport::PageCount() const {
    return m_prepared ? m_prepared->pageCount() : 0;
}
