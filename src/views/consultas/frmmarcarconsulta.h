#pragma once

#include "componentes/textodigitado.h"
#include "views/agendamentos/agendamento.h"
#include "views/consultas/aberturaagendamento.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TTextoGuardado;
class QTabWidget;
class QToolButton;
class QWidget;
class TCadastroPaciente;
class TMemoryTable;
struct TEnderecoCEP;

// "Marcar consulta": books a free slot of an agenda for a patient found by the sound of the
// name, or changes, closes or deletes a booking. The board opens it with a double click.
// Pages: the patient search (a free slot opens on it), the appointment and the patient's
// register.
class TfrmMarcarConsulta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMarcarConsulta(QWidget* parent = nullptr);

    // Creates the dialog owned by `owner`, fills it with the slot or the booking and shows it
    // modally; returns once it is closed. A booking that cannot be read (a failed reply, or none
    // because it is gone) opens nothing: the dialog would show an empty record whose save posts
    // a second appointment. True when the board should reload: after the dialog was shown, and
    // after such a failed read, since another desk may have changed or deleted the booking.
    static bool Abrir(QWidget* owner, const TAberturaAgendamento& abertura);

    // The time list: the agenda's free times of the day, less the ones its hours close, plus
    // the clicked one.
    void InserirHorariosNoComboBox(const QStringList& horariosTodos,
                                   const QStringList& horariosOcupados, const QTime& horario,
                                   const QStringList& horariosFechados = {});
    // Opens the clicked slot (agendamentoId 0, on the patient search) or booking. False when
    // the booking could not be read; the dialog must then not be shown.
    bool Abrir_Agendamento(int agendamentoId, qint64 agendaId, const QString& userID,
                           const QDate& data, const QTime& horario);

    // Reads one booking into the record; true when the reply held it.
    bool Get_Agendamento(qint64 agendamentoId);
    bool Carregar_Agendamento_Record(const QByteArray& body);
    // Shows the record on the appointment page.
    void Exibir_Agendamento();
    // Checks the name and phone, then PATCHes the stored booking as it was loaded or POSTs a
    // new one once its slot is still free (or the user books it as an extra); a stored row
    // closes the dialog when `fechar` is set.
    void Salvar_Agendamento(bool fechar);
    // Marks the booking deleted, as it was loaded; closes the dialog once it is.
    void Apagar_Agendamento(qint64 id);

    // The patient search page.
    void Procurar_paciente();
    void Get_ListaPacientes(const QString& lNome);
    void Carregar_Pacientes_DataSet(const QByteArray& body);

    // The guide's procedures. Choosing a price table shows its procedures, each table fetched
    // once per run; the empty item shows none and takes the table off the booking.
    void AbrirProcedimentosAposEscolhaDoPlanoDeSaude();
    // "+" on a procedure: an unsaved booking is saved first (its checks may stop it), then the
    // procedure is stored as authorised and the list read again.
    void gridProcedimentosCellClick();
    void Inserir_ProcedimentoAutorizado();
    void Get_AgendamentosAutorizacoes();
    void Carregar_AgendamentosAutorizacoes_Record(const QByteArray& body);
    // Deleted at once, without a question; the row leaves the list when the back end took it.
    void Apagar_ProcedimentosAutorizados(qint64 id);

    // The register page. A new patient starts from the name and phone typed on the booking
    // when it has no registered patient.
    void Novo_Paciente();
    void Editar_Paciente(qint64 pacienteId);
    // Fills the address box from the postal code; a failed reply keeps what was typed there.
    void ProcurarCEP(const QString& cep);
    // The address as the register page writes it (views/pacientes/enderecodocadastro.h), and
    // where the house number goes in it.
    static QString EnderecoDoCadastro(const TEnderecoCEP& endereco);
    static int PosicaoDoNumero(const TEnderecoCEP& endereco);

    // Header.
    QFrame* pnlHeader = nullptr;
    QLabel* lblTitulo = nullptr;
    QLineEdit* edtData = nullptr;
    QComboBox* cbHorario = nullptr;
    TTextoGuardado* lblProfissional = nullptr; // the agenda's professional, beside the date
    QLabel* lblHorarioFechado = nullptr;       // "Horário fechado" on a slot the hours close
    QWidget* pnlSituacaoAtendimento = nullptr;
    QToolButton* btnHorarioExtra = nullptr;
    QToolButton* btnMarcado = nullptr;
    QToolButton* btnConfirmado = nullptr;
    QToolButton* btnRecepcao = nullptr;
    QToolButton* btnPreConsulta = nullptr;
    QToolButton* btnEmConsulta = nullptr;
    QToolButton* btnExames = nullptr;
    QToolButton* btnLiberado = nullptr;
    QToolButton* btnFechado = nullptr;
    QToolButton* btnCancelado = nullptr;

    QTabWidget* pgControl = nullptr;

    // Patient search page.
    QWidget* tabPesquisarPaciente = nullptr;
    QLineEdit* edtProcurarPaciente = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* btnMarcarSemCadastrar = nullptr;
    QPushButton* btnNovoPaciente = nullptr;
    QTableView* gridListaPacientes = nullptr;
    TMemoryTable* mListaPacientes = nullptr;

    // Appointment page.
    QWidget* tabExibirAgendamento = nullptr;
    QLineEdit* edtPacienteId = nullptr;
    QLabel* lblNomePaciente = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtTelefone = nullptr;
    QPushButton* btnTrocarPaciente = nullptr;
    QPushButton* btnEditarPaciente = nullptr;
    QPushButton* btnListaDeEspera = nullptr;
    QComboBox* cbPlanosDeSaude = nullptr;
    QComboBox* cbAgendamentosTipos = nullptr;
    QPlainTextEdit* mmMaisInformacoes = nullptr;

    // Guide data and authorised procedures.
    QLineEdit* edtNumeroDaCarteira = nullptr;
    QLineEdit* edtValidadeDaCarteira = nullptr;
    QLineEdit* edtSenha = nullptr;
    QLineEdit* edtValidadeDaSenha = nullptr;
    QLineEdit* edtNumeroDaGuiaPrincipal = nullptr;
    QCheckBox* ckAtendimentoRN = nullptr;
    QComboBox* cbTipoDeAtendimento = nullptr;
    QComboBox* cbIndicacaoDeAcidente = nullptr;
    QComboBox* cbTipoDeConsulta = nullptr;
    QComboBox* cbMotivoDeEncerramento = nullptr;
    QLineEdit* edtFiltrarProcedimentos = nullptr;
    QPushButton* btnAdicionarAutorizacao = nullptr;
    QTableView* gridProcedimentos = nullptr;
    QTableView* gridAutorizacoes = nullptr;
    TMemoryTable* mProcedimentosAutorizados = nullptr;

    // Patient register page.
    QWidget* tabCadastroPaciente = nullptr;
    TCadastroPaciente* Cadastro = nullptr;

    // Footer.
    QWidget* pnlRodape = nullptr;
    QPushButton* btnSalvarEAgendar = nullptr;
    QPushButton* btnApagar = nullptr;
    QPushButton* btnFechar = nullptr;
    QPushButton* btnProcurar = nullptr;
    QPushButton* btnVoltar = nullptr; // back from the patient pages to the booking, unchanged

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The stored booking's day and time in edtData and cbHorario (after a save met it changed
    // elsewhere); `horarioLido` is the time this window had read.
    void MostrarDataEHorarioGravados(const QTime& horarioLido);
    // The slot read again before a new booking is posted: taken meanwhile by another desk, the
    // user chooses to book it as an extra or not at all.
    bool HorarioAindaLivre();
    // The outcome of a save or delete of the stored booking, said. Changed elsewhere: the stored
    // booking is shown, with the text typed since put back in its boxes. Deleted elsewhere: the
    // saves are disabled, the text left to be copied. True when stored.
    bool Gravado(const TGravacao& gravacao, const QString& falha);
    // The booking as read (or last stored), and what its boxes showed then.
    void Carregado();
    QWidget* CriarCabecalho();
    QWidget* CriarDadosDoAtendimento();
    QWidget* CriarProcedimentos();
    // The guide fields from the record.
    void ExibirDadosDoAtendimento();
    // Leaving a guide field copies it into the record; a validity that is no date stops there.
    void DadoDoAtendimentoExit(QObject* campo);
    void ValidadeExit(QLineEdit* edit, QDate& data);
    QWidget* CriarPaginaDePesquisa();
    QWidget* CriarPaginaDoAgendamento();
    QWidget* CriarPaginaDoCadastro();
    QWidget* CriarRodape();
    // Places the patient's id, name and phone: a registered patient's name is read-only at
    // its fixed place; a typed one follows its label up to the phone.
    void PosicionarCamposDoPaciente();

    // The appointment page as it stands, with its footer; nothing is read or changed.
    void MostrarPaginaDoAgendamento();
    // Which of the name and phone boxes may be typed in, from the situation and the patient.
    void AtualizarEdicaoDoPaciente();
    void HandleSituacaoAtendimento(QAbstractButton* botao);
    void cbHorarioChange();
    void cbPlanosDeSaudeChange();
    void EscolherAgendamentosTipos();
    void btnSalvarEAgendarClick();
    void btnMarcarSemCadastrarClick();
    void btnApagarClick();
    void btnTrocarPacienteClick();
    void BitBtn6Click();
    // "Selecionar" on a row of the list: that patient goes on the booking.
    void SelecionarPaciente();
    // The footer on the register page: "Procurar" and "Salvar e agendar", and "Apagar" for a
    // stored patient.
    void ExibirCadastro(bool apagar);
    // "Salvar e agendar" on the register page: only the patient is saved, then put on the
    // booking.
    void SalvarPacienteNoAgendamento();
    void ApagarCadastro();

    // The booking being shown: as read, with what was typed since.
    TAgendamento agendamento;
    TAgendamento m_carregado; // as read or last stored: the version a save names
    // The board's time lists the dialog was opened with, and their day.
    QStringList m_horariosTodos;
    QStringList m_horariosOcupados;
    QStringList m_horariosFechados;
    QDate m_diaDosHorarios;
    TTextoDigitado m_texto;
    QButtonGroup* m_situacoes = nullptr;
    QWidget* m_linhaDoPaciente = nullptr;
    bool m_exibindo = false;           // the controls are being filled from the record
    bool m_agendamentoExibido = false; // the appointment page was shown: "Voltar" leads there
};
