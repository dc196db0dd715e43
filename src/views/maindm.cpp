#include "views/maindm.h"

#include "core/dm.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/runstate.h"
#include "platform/jsonreader.h"
#include "views/resumoconsulta.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QScrollArea>
#include <QTextEdit>

#include <algorithm>

TMain_DM* maindm::Main_DM = nullptr;

namespace {

// The data module belongs to the application object; a reset only forgets it.
void clearMainDm() {
    maindm::Main_DM = nullptr;
}

const bool mainDmRegistered = runstate::Register(&clearMainDm);

// A screen's frame at 60 frames a second.
constexpr qint64 UmQuadroMs = 16;

// The column of boxes inside the scroll box: each box is placed once, under the one before, so
// a box added below the visible part neither moves nor repaints those above; only the width
// follows the scroll box.
class TColunaDeCaixas : public QWidget {
public:
    // `anterior`: the box above; null for the first.
    void Acrescentar(QWidget* caixa, const QWidget* anterior) {
        const int topo = anterior ? anterior->y() + anterior->height() + 1 : 0;
        caixa->setGeometry(0, topo, width(), caixa->height());
        caixa->show();
        setMinimumHeight(std::max(minimumHeight(), topo + caixa->height()));
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        for (QWidget* caixa : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            caixa->resize(width(), caixa->height());
    }
};

TColunaDeCaixas* Coluna(QScrollArea* caixa) {
    if (auto* coluna = dynamic_cast<TColunaDeCaixas*>(caixa->widget()))
        return coluna;
    auto* coluna = new TColunaDeCaixas;
    caixa->setWidgetResizable(true);
    caixa->setWidget(coluna);
    return coluna;
}

// Plan names by price table, from the reference list (loaded once per run when needed).
QHash<qint64, QString> NomesDosPlanos() {
    if (!dm::listaPlanosDeSaude)
        dm::DM->Get_PlanosDeSaude_DM();
    QHash<qint64, QString> nomes;
    const TMemoryTable& planos = *dm::DM->mPlanosDeSaude;
    for (int i = 0; i < planos.recordCount(); ++i) {
        const TRecordView plano = planos.record(i);
        nomes.insert(plano.asInteger("plano_de_saude_tabelas_id"),
                     plano.asString("plano_de_saude_nome"));
    }
    return nomes;
}

} // namespace

TMain_DM::TMain_DM(QObject* parent) : QObject(parent) {}

void TMain_DM::AbrirProntuarios(qint32 pacienteId, QScrollArea* ScrollBoxAtendimentosProntuarios) {
    // The name labels already show the new patient: the old boxes go before anything can fail.
    LimparRichMemoProntuarios();
    const RestResponse resposta =
        Ler("prontuario?select=*,agendamentos(date,plano_saude_tabela_id),"
            "agendas(profissional_nome)&paciente_id=eq." +
            QString::number(pacienteId) + "&agendamentos.order=date.desc");
    if (GetRestError("get", resposta.status, QString::fromUtf8(resposta.body)))
        return;
    Carregar_Prontuarios_NoDataSet(resposta.body, ScrollBoxAtendimentosProntuarios);
}

void TMain_DM::LimparRichMemoProntuarios() {
    for (QTextEdit* caixa : std::as_const(RichMemoProntuarios)) {
        if (caixa)
            caixa->parentWidget()->setMinimumHeight(0);
        delete caixa;
    }
    RichMemoProntuarios.clear();
}

void TMain_DM::Carregar_Prontuarios_NoDataSet(const QByteArray& lista,
                                              QScrollArea* ScrollBoxAtendimentosProntuarios) {
    LimparRichMemoProntuarios();
    const QJsonArray resposta = JsonParseArray(lista);
    QList<QJsonValue> linhas(resposta.begin(), resposta.end());
    // Each record row embeds its one appointment, so the back end's order of the embedded rows
    // does not order the records: the newest visit goes first here.
    std::stable_sort(linhas.begin(), linhas.end(), [](const QJsonValue& a, const QJsonValue& b) {
        return JsonText(a, "agendamentos.date") > JsonText(b, "agendamentos.date");
    });
    QHash<qint64, QString> planos;
    bool planosLidos = false;
    // The page repaints while a long history is built, a frame's worth of boxes at a time: the
    // waiting events run before the first box and then whenever a frame's time has gone by,
    // not before every box. No click is taken meanwhile.
    QElapsedTimer quadro;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (!quadro.isValid() || quadro.hasExpired(UmQuadroMs)) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            quadro.start();
        }
        const QJsonValue linha = linhas.at(i);
        TResumoConsulta visita = ResumoDoProntuario(linha);
        if (JsonHas(linha, "agendamentos.date"))
            visita.data =
                QDate::fromString(JsonText(linha, "agendamentos.date").left(10), Qt::ISODate)
                    .toString("dd/MM/yyyy");
        if (JsonHas(linha, "agendamentos.plano_saude_tabela_id")) {
            if (!planosLidos) {
                planos = NomesDosPlanos();
                planosLidos = true;
            }
            visita.plano = planos.value(JsonInt(linha, "agendamentos.plano_saude_tabela_id"));
        }
        visita.profissional = JsonText(linha, "agendas.profissional_nome");
        CriarRichMemoProntuarios(int(i), visita, ScrollBoxAtendimentosProntuarios);
    }
}

void TMain_DM::CriarRichMemoProntuarios(int i, const TResumoConsulta& visita,
                                        QScrollArea* ScrollBoxAtendimentosProntuarios) {
    TColunaDeCaixas* coluna = Coluna(ScrollBoxAtendimentosProntuarios);
    auto* caixa = new QTextEdit(coluna);
    QFont fonte = caixa->font();
    fonte.setPointSize(9);
    caixa->setFont(fonte);
    MostrarResumo(caixa, LinhasDoHistorico(visita));
    coluna->Acrescentar(caixa, i > 0 ? RichMemoProntuarios.value(i - 1).data() : nullptr);
    if (RichMemoProntuarios.size() <= i)
        RichMemoProntuarios.resize(i + 1);
    RichMemoProntuarios[i] = caixa;
}

QString TMain_DM::MontarLinhaRefracao(const QString& esf, const QString& cil, const QString& eixo) {
    return ::MontarLinhaRefracao(esf, cil, eixo);
}

QString TMain_DM::MontarTonometria(const QString& od, const QString& oe, const QString& horario) {
    return ::MontarTonometria(od, oe, horario);
}

int TMain_DM::AjustarAlturaRichMemo(int linhas) {
    return ::AjustarAlturaRichMemo(linhas);
}
