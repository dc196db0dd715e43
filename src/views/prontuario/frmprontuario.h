#pragma once

#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <utility>

struct TLeituraJunta;

class QChartView;
class QComboBox;
class QDate;
class QFrame;
class QJsonValue;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTableView;
class QTextEdit;
class QVBoxLayout;
class TCaixaDeNumero;
class TExamesController;
class TMemoryTable;

class QLineSeries;
class QValueAxis;
class QDateTimeAxis;

// One consultation of the window's list: its panel, the title bar that selects it and the
// summary of its record.
struct TConsultas {
    qint64 AgendamentoId = 0;
    QFrame* pnlConsultas = nullptr;
    QLabel* pnlData = nullptr;
    QTextEdit* RichMemoDados = nullptr;
};

// The doctor's screen for one consultation: the patient's consultations, newest first, and the
// record of the current one (anamnesis, biomicroscopy, refraction, tonometry with the chart of
// past pressures, mapping, observations, diagnosis, conduct, disease codes). Only the record's
// own doctor edits it, until noon of the day after the visit; "Fazer exames" and "Concluir"
// save it and move the booking on.
class TfrmProntuario : public QDialog {
    Q_OBJECT
public:
    // Opens the consultation of an appointment of the patient, modally, and frees the window.
    // The caller reloads what it shows: the situation may have changed. exames: the run's exam
    // files, which the window downloads and opens.
    static void Abrir(QWidget* owner, const TExamesController& exames, qint32 pacienteId,
                      qint32 agendamentoId);

    explicit TfrmProntuario(QWidget* parent = nullptr);

    // The opening's loads: the consultations and the exam files read together; the consultation
    // the load selects then reads its authorised procedures, which need the consultations.
    void AbrirProntuarioEExames(const TExamesController& exames, qint32 pacienteId,
                                qint32 agendamentoId);
    void AbrirProntuario(qint32 pacienteId, qint32 agendamentoId);
    void Carregar_Prontuarios_NoDataSet(const QByteArray& lista, qint32 agendamentoId);
    bool ProntuarioBloqueado();
    void BloquearMemosEEdits(bool b);
    bool Salvar_Prontuario(qint64 id);
    bool Salvar_SituacaoAtendimento(const QString& situacao, qint64 agendamentoId);
    // Makes a consultation of the list current.
    void SelecionarConsulta(qint64 agendamentoId);
    // A click on a consultation's title bar: that consultation becomes current and its panel
    // the only one that looks selected.
    void SelecionarConsultaClick(QLabel* pnlData);
    // The patient's exam files, opened through `exames` (frmprontuario_exames.cpp).
    void AbrirExames(const TExamesController& exames, qint32 pacienteId);
    TLeituraJunta LeituraDoProntuario(qint32 pacienteId, qint32 agendamentoId);
    TLeituraJunta LeituraDosExames(const TExamesController& exames, qint32 pacienteId);
    // The procedures authorised for the appointment, with their totals.
    void AbrirAgendamentosAutorizacoes(qint32 agendamentoId);
    // "Abrir exames": every listed file downloaded and opened in turn.
    void btnAbrirUltimosExamesClick();
    // "Prescrição": saves the record, then opens the prescription window on its consultation.
    void AbrirPrescricao();

    // Header.
    QLabel* dbPacienteID = nullptr;
    QLabel* dbPacienteNome = nullptr;
    QLabel* dbDataNascimento = nullptr;
    QLabel* lblIdade = nullptr;
    QLabel* lblProfissao = nullptr;
    QLabel* lblHpp = nullptr;
    QPushButton* Panel1 = nullptr; // "Prescrição"
    // Left column.
    QScrollArea* scrollConsultas = nullptr;
    QTableView* gridAutorizacoes = nullptr;
    // Record.
    QPlainTextEdit* dbAnamnese = nullptr;
    QPlainTextEdit* dbBiomicroscopia = nullptr;
    QLineEdit* edtEsfOD = nullptr;
    QLineEdit* edtCilOD = nullptr;
    QLineEdit* edtEixoOD = nullptr;
    QComboBox* cbAVOD = nullptr;
    QComboBox* cbAVTipoOD = nullptr;
    QComboBox* cbAdicaoOD = nullptr;
    QComboBox* cbAVPertoOD = nullptr;
    QLineEdit* edtEsfOE = nullptr;
    QLineEdit* edtCilOE = nullptr;
    QLineEdit* edtEixoOE = nullptr;
    QComboBox* cbAVOE = nullptr;
    QComboBox* cbAVTipoOE = nullptr;
    QComboBox* cbAdicaoOE = nullptr;
    QComboBox* cbAVPertoOE = nullptr;
    QComboBox* cbOculosObservacoes = nullptr;
    QPushButton* Button1 = nullptr; // "Cartão"
    QPushButton* Button2 = nullptr; // "A5"
    TCaixaDeNumero* edtTonometriaOD = nullptr;
    TCaixaDeNumero* edtTonometriaOE = nullptr;
    QLineEdit* edtTonometriaHorario = nullptr;
    QPlainTextEdit* dbMapeamento = nullptr;
    QPlainTextEdit* mmObservacoes = nullptr;
    QChartView* chartTonometria = nullptr;
    QTableView* gridExames = nullptr;
    QPushButton* btnAbrirUltimosExames = nullptr;
    QLabel* pnlExamesAbrindo = nullptr;
    QPlainTextEdit* dbDiagnostico = nullptr;
    QPlainTextEdit* dbConduta = nullptr;
    QPlainTextEdit* mmCID = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnExames = nullptr;
    QPushButton* btnConcluir = nullptr;
    QPushButton* btnFechar = nullptr;
    // Why the consultation shown cannot be edited; empty when it can.
    QLabel* lblBloqueio = nullptr;

    TMemoryTable* mAgendamentos = nullptr;
    TMemoryTable* mProntuarios = nullptr;
    TMemoryTable* mTonometriaGrafico = nullptr;
    TMemoryTable* mExames = nullptr;
    TMemoryTable* mPreExameAgendamentosAutorizacoes = nullptr;

    // Closing (the close box, "Fechar") with typing not stored asks whether to store it first.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CriarCabecalho();
    QWidget* CriarColunaEsquerda();
    QWidget* CriarProntuario();
    QWidget* CriarRefracao();
    QWidget* CriarTonometria();
    QWidget* CriarRodape();
    void CriarTabelas();
    // The exam list beside the chart, and the authorised procedures' grid.
    QWidget* CriarExames(QWidget* parent);
    QTableView* CriarAutorizacoes(QWidget* parent);
    void AbrirExame();
    // The consultation list: a panel per appointment, appended under the others; prontuario is
    // the appointment's record row (undefined when it has none). horario tells apart the
    // consultations of one day; empty otherwise.
    void CriarVisualizacao(qint64 agendamentoId, const QDate& data, const QString& horario,
                           const QString& profissional, const QJsonValue& prontuario);
    void LimparConsultas();
    void PintarConsulta(const TConsultas& consulta, bool selecionada);
    // The current record row into the controls, and back.
    void MostrarProntuario();
    void GuardarNaLinha();
    // The record changed on another computer: the row shows as stored now, but for what was typed
    // here since it was read, and the next save names the version read now.
    void MostrarGravadoComODigitado(const QJsonObject& gravado);
    // What the record's controls show, member by member, in the order they are sent.
    QList<std::pair<QString, QString>> ValoresNaTela() const;
    void AtualizarGrafico();
    // Stores the opened consultation and moves its appointment on to `situacao`.
    void Finalizar(const QString& situacao);
    // The record rows changed in the window and not stored, by appointment.
    QList<qint64> ConsultasAlteradas();
    // Stores every changed record but `exceto`'s; false when one was not stored (the window
    // stays open).
    bool GravarAlteracoes(qint64 exceto);
    // The record row's members as they were last loaded or stored.
    QStringList ValoresDaLinha() const;
    void SairDoCampo(QObject* campo);

    // The spectacles prescription (frmprontuario_oculos.cpp): the right eye's addition and near
    // acuity offered to the left eye, and the card and A5 prints.
    void LigarOculos();
    void CopiarParaOlhoEsquerdo(bool adicao);
    // True when the user has changed the record on screen since it was shown or stored.
    bool ProntuarioEmEdicao() const;
    void ImprimirOculos(const QString& arquivo);

    const TExamesController* m_exames = nullptr;
    bool m_dataSetProntuariosAberto = false;
    bool m_bloqueado = true;
    QLabel* m_gravadoAs = nullptr; // "Gravado às HH:MM" after a save stored the record
    bool m_abertoBloqueado = true;
    qint64 m_agendamentoAtual = 0;
    // The consultation the window was opened for: "Fazer exames" and "Concluir" act on it.
    qint64 m_agendamentoAberto = 0;
    // Each record row's members as loaded or last stored, by appointment.
    QHash<qint64, QStringList> m_gravados;
    QVBoxLayout* m_consultas = nullptr;
    QList<TConsultas> Consultas;
    // Left-eye members whose combo shows a copy of the right eye that was never put in the row.
    QStringList m_soNaTela;
    QLineSeries* m_serieOD = nullptr;
    QLineSeries* m_serieOE = nullptr;
    QValueAxis* m_eixoPressao = nullptr;
    QDateTimeAxis* m_eixoData = nullptr;
};
