#pragma once

#include "componentes/textodigitado.h"
#include "core/gravacao.h"
#include "views/pacientes/paciente.h"

#include <QDateTime>
#include <QDialog>
#include <QJsonObject>
#include <QString>

struct TLeituraJunta;

class QComboBox;
class QJsonValue;
class TCaixaDeHorario;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QWidget;
class TMemoryTable;
class TMemoryTableModel;

// What an opener hands the dialog: a booked surgery (its id and the patient's name as its list
// shows it), or a new one (id 0) with a proposed day and time.
struct TAberturaCirurgia {
    qint64 cirurgiaId = 0;
    QString nomePaciente;
    QDateTime horario;
};

// "Marcar cirurgia": books a surgery for a patient found by the sound of the name or
// registered on the spot, or changes or deletes a booked one, with its authorised procedures,
// room fees and payouts. Three pages without tabs: the patient search, the surgery and the
// patient's register.
class TfrmMarcarCirurgiaCompleto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMarcarCirurgiaCompleto(QWidget* parent = nullptr);

    // Creates the dialog owned by `owner`, opens the surgery and shows it modally; returns once
    // it is closed. A booked surgery that cannot be read is not shown. The opener reloads its
    // list whatever happened.
    static void Abrir(QWidget* owner, const TAberturaCirurgia& abertura);

    // Loads the lists and the surgery (id 0: a new one, on the patient search). False when the
    // surgery could not be read; the dialog must then not be shown.
    bool Abrir_Cirurgia(qint64 id);
    // Checks the patient, duration and doctor, then PATCHes the stored surgery or POSTs a new
    // one. True when the back end stored it; closes the dialog then when `fechar` is set.
    bool SalvarOuAtualizarCirurgia(bool fechar);
    void ApagarCirurgia(qint64 id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A grid row's save (`gravado` its outcome), said in the footer when stored.
    bool GravadoNoRodape(bool gravado);
    QWidget* CriarCabecalho();
    QWidget* CriarPaginaDaCirurgia();
    QWidget* CriarTaxasERepasses();
    QWidget* CriarProcedimentos();
    QWidget* CriarPaginaDePesquisa();
    QWidget* CriarPaginaDoPaciente();
    QWidget* CriarRodape();

    // The doctors of the box and of the payouts, read with the dialog's other reads.
    TLeituraJunta LeituraDosMedicos();
    void CarregarListaDeMedicosNoDataSet(const QByteArray& json);
    void CopiarCirurgiaTaxasDoDM();
    void CarregarCirurgia(const QByteArray& json);
    // The surgery's id, version and patient from a reply row.
    void LerIdentificacao(const QJsonValue& linha);
    // A stored text its box does not list (a plan or type no longer offered) is added as an
    // item, so that it shows and is saved back unchanged.
    void MostrarNaLista(QComboBox* box, const QString& texto);
    void cbMedicoResponsavelChange(const QString& texto);
    void cbCirurgiaChange(const QString& texto);
    // A new surgery is stored before a row of it is added; false when it could not be.
    bool CirurgiaGuardada();
    // The outcome of a save or delete of the surgery, said. Changed elsewhere: the stored
    // surgery and its lists are shown, with the text typed since put back in its boxes. Deleted
    // elsewhere: the saves are disabled, the text left to be copied. True when stored.
    bool CirurgiaGravada(const TGravacao& gravacao);
    // The surgery as read or last stored, and what its boxes showed then.
    void Carregada();
    void btnSalvarClick();
    void btnApagarClick();
    // The surgery's body as the screen holds it, and the patient's; what was last loaded or
    // saved is kept to tell typing that would be lost on closing.
    QByteArray CorpoDaTela() const;
    TPaciente PacienteDaTela() const;
    QByteArray CorpoDoCadastro() const;
    // Typing on the shown page (the surgery or the new patient) not saved.
    bool HaDigitacao() const;
    // Posts what is pending in the grids; false when the back end refused a row.
    bool PostarEdicoes();

    // Authorised procedures.
    void GetCirurgiaAutorizacoes();
    TLeituraJunta LeituraDasAutorizacoes();
    // The plan shown: its price table's procedures, loaded once per run, fill the procedure
    // box. Run by the user's choice and once at opening for the stored plan.
    void cbPlanosDeSaudeChange();
    void GetPlanosDeSaudeProcedimentos();
    void btnAdicionarProcedimentosClick();
    // POSTs the procedure the box shows under the current plan; true when it was stored.
    bool InserirProcedimentoEmCirurgiaAutorizacao();
    // The save hook of an edited procedure; false when the back end did not take it.
    bool SalvarAlteracoesEmCirurgiaAutorizacoes();
    void ApagarCirurgiaAutorizacao(qint64 id);
    // "Receber" and "Guia SADT": the procedure's payment receipt or the surgery's insurer
    // guide. Nothing is reloaded after either.
    void dbgCirurgiaAutorizacoesReceberClick();

    // Room fees and payouts.
    void GetCirurgiaTaxas();
    void GetCirurgiaRepasse();
    TLeituraJunta LeituraDasTaxas();
    TLeituraJunta LeituraDosRepasses();
    void InserirTaxaDeSala();
    void btnTaxaSalaClick();
    void InserirCirurgiaRepasse();
    bool SalvarCirurgiaRepasse();
    void ApagarTaxa();
    void ApagarCirurgiaRepasse(qint64 id);

    // Patient section.
    void AjustarComponentesParaPesquisarPaciente();
    void AjustarComponentesNovoPaciente();
    void AjustarComponentesEditarPaciente();
    void AjustarComponentesAoCarregarDadosDoPaciente();
    void ProcurarPaciente(const QString& nome);
    void SelecionarPaciente();
    void EditarPaciente();
    void GetPaciente(qint64 id);
    void CarregarDadosDoPacienteNoForm();
    bool SalvarOuAtualizarPaciente();
    void ProcurarCEP();
    void MostrarPaciente(const QString& nome, const QString& telefone);

    // The surgery the dialog works on, shared by its sections.
    qint64 cirurgiaId = 0;     // 0 until the surgery is stored
    qint64 pacienteID = 0;     // 0 while no patient is chosen
    QString nomePaciente;      // the chosen patient's name
    QString medicoResponsavel; // the responsible doctor's user id

    QJsonObject m_carregada; // the stored row as read or last saved: what a save names
    TTextoDigitado m_texto;
    bool m_apagada = false;        // deleted at another station: nothing more is written
    QLabel* m_gravadoAs = nullptr; // "Gravado às HH:MM" after a grid's "Salvar" was stored
    QString m_cirurgiaEscolhida;   // the type last stored, for a choice that could not be
    TPaciente m_paciente;
    // The patient's stored row as read or last saved, and what its page showed then.
    TLinhaCarregada m_pacienteCarregado;
    TTextoDigitado m_textoDoPaciente;
    QByteArray m_salvo;
    QByteArray m_cadastro;

    QLabel* lblNomePaciente = nullptr;
    QLineEdit* edtTelefoneCelularHeader = nullptr;
    QPushButton* btnNovoPaciente = nullptr;
    QPushButton* btnIrParaProcurar = nullptr;
    QStackedWidget* pgPaginas = nullptr;
    QWidget* tabProcurarPAciente = nullptr;
    QWidget* tabMarcarCirurgia = nullptr;
    QWidget* tabNovoPaciente = nullptr;

    TCaixaDeHorario* dtHorario = nullptr;
    QComboBox* cbDuracao = nullptr;
    QComboBox* cbMedicoResponsavel = nullptr;
    QComboBox* cbSala = nullptr;
    QComboBox* cbCirurgia = nullptr;
    QComboBox* cbLateralidade = nullptr;
    QLineEdit* edtMaterial = nullptr;
    QPushButton* Button1 = nullptr;
    QComboBox* cbPlanosDeSaude = nullptr;
    QComboBox* cbPlanosDeSaudeProcedimentos = nullptr;
    QPushButton* btnAdicionarProcedimentos = nullptr;
    QTableView* dbgCirurgiaAutorizacoes = nullptr;
    TMemoryTable* mAutorizacoes = nullptr;

    TMemoryTable* mListaDeMedicos = nullptr;
    QComboBox* cbTaxaSala = nullptr;
    QPushButton* btnTaxaSala = nullptr;
    QTableView* gridTaxaSala = nullptr;
    TMemoryTable* mTaxas = nullptr;
    QComboBox* cbRepassePara = nullptr;
    QPushButton* btnRepassePara = nullptr;
    QTableView* gridRepassePara = nullptr;
    TMemoryTable* mRepasses = nullptr;

    QLineEdit* edtProcurar = nullptr;
    QPushButton* btnProcurar = nullptr;
    QWidget* pnlListaPacientes = nullptr;
    QTableView* dbgListaPacientes = nullptr;
    TMemoryTable* mListaPacientes = nullptr;

    QLineEdit* edtNome = nullptr;
    QLineEdit* edtTelefoneCelular = nullptr;
    QLineEdit* edtDN = nullptr;
    QLineEdit* edtCPF = nullptr;
    QLineEdit* edtRG = nullptr;
    QLineEdit* edtCNS = nullptr;
    QLineEdit* edtNumeroProntuario = nullptr;
    QLineEdit* edtNomeSocial = nullptr;
    QComboBox* cbSexo = nullptr;
    QComboBox* cbEstadoCivil = nullptr;
    QLineEdit* edtProfissao = nullptr;
    QLineEdit* edtHPP = nullptr;
    QLineEdit* edtNomeMae = nullptr;
    QLineEdit* edtNomePai = nullptr;
    QLineEdit* edtCEP = nullptr;
    QLineEdit* edtEndereco = nullptr;
    QLineEdit* edtEmail = nullptr;
    QComboBox* cbRedeSocial1Tipo = nullptr;
    QLineEdit* edtRedeSocial1 = nullptr;
    QComboBox* cbRedeSocial2Tipo = nullptr;
    QLineEdit* edtRedeSocial2 = nullptr;
    QPlainTextEdit* mmObservacoes = nullptr;

    QPushButton* btnApagar = nullptr;
    QPushButton* btnFechar = nullptr;
    QPushButton* btnSalvar = nullptr;
};
