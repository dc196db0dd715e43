// The record window's lists of data kept elsewhere: the patient's exam files, which the doctor
// opens one by one or all at once, and the procedures authorised for the consultation.
#include "views/prontuario/frmprontuario.h"

#include "componentes/colunasnalargura.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "componentes/rodapedagrade.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "views/agendamentos/agendamento.h"
#include "views/exames/carregarexames.h"
#include "views/exames/examescontroller.h"
#include "views/exames/painelaviso.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

QWidget* TfrmProntuario::CriarExames(QWidget* parent) {
    mExames = NovaTabelaDeExames(this, false);
    auto* area = new QWidget(parent);
    auto* titulo = NovoRotulo(area, "lblexames", "Exames");
    btnAbrirUltimosExames = NovoBotao(area, "btnAbrirUltimosExames", "Abrir exames");
    gridExames =
        NovaGrade(area, "gridExames", mExames,
                  {TGridColumn::data("data", "Data").setWidth(100).setFooter(TFooter::Count),
                   TGridColumn::data("descricao", "Tipo de exame")
                       .setWidth(180)
                       .setRoleData([](const TRecordView& exame, int role) -> QVariant {
                           // A file sent without a type is listed by its name, not as a blank.
                           if (role == Qt::DisplayRole && exame.asString("descricao").isEmpty())
                               return exame.asString("filename");
                           return {};
                       })
                       .setPeso(1),
                   TGridColumn::action("abrir", {}, [this] { AbrirExame(); }).setWidth(70)});
    auto* modelo = ModeloDaGrade(gridExames);
    // The date and "Abrir" whole in the narrow panel; the type takes what is left.
    new TColunasNaLargura(gridExames);
    // Over the window, not a page of it: the window shows it while a file comes down.
    pnlExamesAbrindo = new TPainelAviso("pnlExamesAbrindo", "Abrindo", this);

    auto* layout = new QGridLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(0);
    layout->addWidget(titulo, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(btnAbrirUltimosExames, 0, 1, Qt::AlignRight);
    layout->addWidget(gridExames, 1, 0, 1, 2);
    layout->addWidget(RodapeDaGrade("lblRodapeExames", gridExames, modelo, 0), 2, 0, 1, 2);
    layout->setRowStretch(1, 1);
    connect(btnAbrirUltimosExames, &QPushButton::clicked, this,
            &TfrmProntuario::btnAbrirUltimosExamesClick);
    return area;
}

QTableView* TfrmProntuario::CriarAutorizacoes(QWidget* parent) {
    mPreExameAgendamentosAutorizacoes = NovaListaDeAutorizacoesDoAgendamento(this);
    mPreExameAgendamentosAutorizacoes->addCalculatedField(
        "total", TFieldType::Money, [](const TRecordView& r) {
            return QVariant(r.asInteger("quantidade") * r.asCents("valor"));
        });
    auto* grade =
        NovaGrade(parent, "gridAutorizacoes", mPreExameAgendamentosAutorizacoes,
                  {TGridColumn::data("plano_de_saude_nome", "Plano de saúde").setWidth(114),
                   TGridColumn::data("descricao", "Autorizado").setWidth(96),
                   TGridColumn::data("total", "Total").setWidth(70)});
    grade->setMaximumHeight(160);
    grade->horizontalHeader()->setStretchLastSection(true);
    return grade;
}

void TfrmProntuario::AbrirExames(const TExamesController& exames, qint32 pacienteId) {
    LerJuntas({LeituraDosExames(exames, pacienteId)});
}

TLeituraJunta TfrmProntuario::LeituraDosExames(const TExamesController& exames, qint32 pacienteId) {
    m_exames = &exames;
    return {"exames?select=*&paciente_id=eq." + QString::number(pacienteId),
            [this](const RestResponse& resposta) {
                // A list left empty without a word would read as "no exams".
                if (!GetRestError("get", resposta.status, QString::fromUtf8(resposta.body)))
                    CarregarExames(*mExames, resposta.body);
                return true;
            }};
}

void TfrmProntuario::AbrirAgendamentosAutorizacoes(qint32 agendamentoId) {
    const RestResponse resposta =
        Ler("agendamentos_autorizacoes?agendamento_id=eq." + QString::number(agendamentoId) +
            "&select=descricao,plano_de_saude_nome,quantidade,valor");
    if (GetRestError("get", resposta.status, QString::fromUtf8(resposta.body)))
        return;
    TMemoryTable& t = *mPreExameAgendamentosAutorizacoes;
    {
        const QSignalBlocker semTela(&t);
        t.emptyTable();
    }
    t.appendJson(resposta.body);
    t.first();
}

void TfrmProntuario::AbrirExame() {
    if (m_exames)
        m_exames->AbrirExame(mExames->field("storage_key").asString(), pnlExamesAbrindo);
}

void TfrmProntuario::btnAbrirUltimosExamesClick() {
    if (m_exames)
        m_exames->AbrirTodos(*mExames, pnlExamesAbrindo);
}
