// The record window's spectacles prescription: the right eye's addition and near acuity offered
// to the left eye, and the prescription printed as a card or an A5 sheet.
#include "views/prontuario/frmprontuario.h"

#include "core/clinica.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"

#include <QComboBox>
#include <QPushButton>

void TfrmProntuario::LigarOculos() {
    // Through the right eye the focus goes on to its near acuity and then to the notes: the left
    // eye usually takes what the right one has.
    setTabOrder(cbAdicaoOD, cbAVPertoOD);
    setTabOrder(cbAVPertoOD, cbOculosObservacoes);
    // A choice of the user's own makes the left eye's value the record's.
    const std::pair<QComboBox*, const char*> esquerdos[] = {{cbAdicaoOE, "adicao_oe"},
                                                            {cbAVPertoOE, "av_p_oe"}};
    for (const auto& [lista, membro] : esquerdos)
        connect(lista, &QComboBox::activated, this,
                [this, membro = QString(membro)] { m_soNaTela.removeAll(membro); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { ImprimirOculos(QStringLiteral("oculos_cartao.lrf")); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { ImprimirOculos(QStringLiteral("oculos_a5.lrf")); });
}

bool TfrmProntuario::ProntuarioEmEdicao() const {
    if (!m_dataSetProntuariosAberto || m_bloqueado || mProntuarios->isEmpty())
        return false;
    for (const auto& [membro, texto] : ValoresNaTela())
        if (!m_soNaTela.contains(membro) && texto != mProntuarios->field(membro).asString())
            return true;
    return false;
}

void TfrmProntuario::CopiarParaOlhoEsquerdo(bool adicao) {
    QComboBox* direito = adicao ? cbAdicaoOD : cbAVPertoOD;
    QComboBox* esquerdo = adicao ? cbAdicaoOE : cbAVPertoOE;
    const QString membro = adicao ? QStringLiteral("adicao_oe") : QStringLiteral("av_p_oe");
    const QString escolha = direito->currentText();
    if (escolha.isEmpty())
        return;
    const bool emEdicao = ProntuarioEmEdicao();
    // An empty left eye shows the right eye's choice; it becomes the record's only while the
    // record is being changed, so tabbing through an untouched record changes nothing stored.
    if (esquerdo->currentText().isEmpty() && !emEdicao) {
        esquerdo->setCurrentIndex(esquerdo->findText(escolha, Qt::MatchExactly));
        if (!m_soNaTela.contains(membro))
            m_soNaTela << membro;
    } else if (emEdicao) {
        esquerdo->setCurrentIndex(esquerdo->findText(escolha, Qt::MatchExactly));
        m_soNaTela.removeAll(membro);
    }
}

void TfrmProntuario::ImprimirOculos(const QString& arquivo) {
    GuardarNaLinha();
    // The result is not looked at: a consultation that is locked, or whose save failed (the
    // user has been told), still prints what is on screen.
    Salvar_Prontuario(mProntuarios->isEmpty() ? 0 : mProntuarios->field("id").asInteger());
    // The record table holds the current consultation only.
    TReport relatorio;
    relatorio.SetDataset(QStringLiteral("frDBDataSet1"), mProntuarios);
    // The prescription is dated the day of its consultation, whenever it is printed.
    const QDate consulta = mAgendamentos->field("data").asDate();
    relatorio.SetVariableHandler([consulta](const QString& nome) -> QVariant {
        return nome == u"data_da_consulta" ? QVariant(consulta) : VariavelDaClinica(nome);
    });
    if (relatorio.LoadFromFile(arquivo))
        relatorio.Preview();
}
