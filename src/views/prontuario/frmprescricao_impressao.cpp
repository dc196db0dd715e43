// Printing from the prescription window: a medicine or exam request page previewed through its
// page template, a certificate or report printed at once or previewed in A5 or A4. Templates read
// the patient and the document through the variables answered here.
#include "views/prontuario/frmprescricao.h"

#include "core/clinica.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "views/prontuario/abadocumentos.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Page margins of the medicine and exam request templates, in points.
constexpr qreal MargemSuperior = 50;
constexpr qreal MargemDireita = 20;
constexpr qreal MArgemInferior = 50;
constexpr qreal MargemEsquerda = 20;

// A documents tab's menu opens just below its arrow button.
constexpr int AbaixoDaSeta = 42;

// The positions a line key holds ("page-group-line", "page-line"), as numbers, so that lines sort
// as the page shows them.
QList<int> Posicoes(const QString& chave) {
    QList<int> posicoes;
    for (const QString& parte : chave.split(u'-'))
        posicoes << parte.toInt();
    return posicoes;
}

} // namespace

void TfrmPrescricao::LigarImpressao() {
    for (TAbaDocumentos* aba : {abaAtestados, abaLaudos}) {
        const QString modelo =
            aba->Tipo() == TTipoDocumento::Atestado ? QStringLiteral("atestado") : "laudo";
        connect(aba->btnImprimir, &QPushButton::clicked, this,
                [this, aba, modelo] { ImprimirDocumento(aba, modelo + "_A5.lrf", false); });
        connect(aba->btnImprimirMenu, &QToolButton::clicked, this,
                [this, aba] { btnImprimirMenuClick(aba); });
        connect(aba->MenuItemA5, &QAction::triggered, this,
                [this, aba, modelo] { ImprimirDocumento(aba, modelo + "_A5.lrf", true); });
        connect(aba->MenuItemA4, &QAction::triggered, this,
                [this, aba, modelo] { ImprimirDocumento(aba, modelo + "_A4.lrf", true); });
    }
}

QVariant TfrmPrescricao::frReport1GetValue(const QString& ParName) const {
    const TPrescricaoPaciente& paciente = Paciente;
    // The clinic heading every sheet, as the settings name it.
    if (QVariant clinica = VariavelDaClinica(ParName); clinica.isValid())
        return clinica;
    const QWidget* aba = PageControl->currentWidget();
    if (aba == tabMedicamentos || aba == tabExames) {
        if (ParName == "nome_do_paciente")
            return paciente.Nome;
        if (ParName == "id_do_paciente")
            return QString::number(paciente.Id);
        return {};
    }
    const TDocumento& documento = aba == tabAtestados ? static_cast<const TDocumento&>(Atestado)
                                                      : static_cast<const TDocumento&>(Laudo);
    if (ParName == "nome_do_paciente")
        return paciente.Nome;
    // The patient's id, not the document's.
    if (ParName == "id")
        return QString::number(paciente.Id);
    if (ParName == "titulo")
        return documento.Titulo;
    if (ParName == "texto")
        return documento.Texto;
    if (ParName == "data")
        return documento.Data;
    return {};
}

void TfrmPrescricao::OnImprimirClick(TPaginas tipo, int posicao) {
    // The field being typed in is left first, so that the page's rows hold what it shows.
    if (QWidget* campo = focusWidget())
        campo->clearFocus();
    TMemoryTable* rx = Rx(tipo);
    if (rx->state() != TMemoryTable::State::Browse)
        rx->post();
    const bool medicamentos = tipo == TPaginas::Medicamentos;
    const QString chave = medicamentos ? QStringLiteral("PagViaMedIndex") : "PagExaIndex";
    // The report sees the printed page's rows only, until it is done whatever happens.
    const auto semFiltro = qScopeGuard([rx] { rx->clearFilter(); });
    rx->setFilter(
        [posicao](const TRecordView& linha) { return linha.asInteger("pagina") == posicao; });
    // A line put into a route group shown above later groups is stored after their lines.
    rx->sortBy([&chave](const TRecordView& a, const TRecordView& b) {
        return Posicoes(a.asString(chave)) < Posicoes(b.asString(chave));
    });
    TReport frReport1;
    frReport1.SetDataset(medicamentos ? QStringLiteral("frDBRxMedicamentos") : "frDBRxExames", rx);
    frReport1.SetVariableHandler([this](const QString& nome) { return frReport1GetValue(nome); });
    if (!frReport1.LoadFromFile(medicamentos ? QStringLiteral("receita_medicamentos_A5.lrf")
                                             : "solicitacao_exames_A5.lrf"))
        return;
    frReport1.SetMargins(QMarginsF(MargemEsquerda, MargemSuperior, MargemDireita, MArgemInferior),
                         QPageLayout::Point);
    frReport1.Preview();
}

void TfrmPrescricao::ImprimirDocumento(TAbaDocumentos* aba, const QString& arquivo, bool previa) {
    // A locked document is printed as it was stored: nothing is sent.
    if (!aba->Salvar())
        return;
    TReport frReport1;
    frReport1.SetVariableHandler([this](const QString& nome) { return frReport1GetValue(nome); });
    if (frReport1.LoadFromFile(arquivo)) {
        if (previa)
            frReport1.Preview();
        else
            // Every page: a long text goes on over the next ones.
            frReport1.Print(1, 0, 1);
    }
    // Stored, printed or not: the lists show it.
    if (aba == abaAtestados)
        AbrirAtestadosPorPaciente();
    else
        AbrirLaudosPorPaciente();
}

void TfrmPrescricao::btnImprimirMenuClick(TAbaDocumentos* aba) {
    aba->PopupMenu->popup(aba->btnImprimirMenu->mapToGlobal(QPoint(0, AbaixoDaSeta)));
}
