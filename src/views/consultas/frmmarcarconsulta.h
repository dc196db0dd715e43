#pragma once

#include "views/consultas/aberturaagendamento.h"
#include "views/consultas/agendamento.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class QToolButton;
class QWidget;
class TMemoryTable;

// "Marcar consulta": books a free slot of an agenda for a patient found by the sound of the
// name, or changes, closes or deletes a booking. The board opens it with a double click.
// Pages: the patient search (a free slot opens on it) and the appointment.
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

    // The time list: the agenda's free times of the day plus the clicked one.
    void InserirHorariosNoComboBox(const QStringList& horariosTodos,
                                   const QStringList& horariosOcupados, const QTime& horario);
    // Opens the clicked slot (agendamentoId 0, on the patient search) or booking. False when
    // the booking could not be read; the dialog must then not be shown.
    bool Abrir_Agendamento(int agendamentoId, qint64 agendaId, const QString& userID,
                           const QDate& data, const QTime& horario);

    // Reads one booking into the record; true when the reply held it.
    bool Get_Agendamento(qint64 agendamentoId);
    bool Carregar_Agendamento_Record(const QByteArray& body);
    // Shows the record on the appointment page.
    void Exibir_Agendamento();
    // Checks the name and phone, then PATCHes the stored booking or POSTs a new one; a reply of
    // 200 or 201 closes the dialog when `fechar` is set.
    void Salvar_Agendamento(bool fechar);
    // Marks the booking deleted; closes the dialog on 200.
    void Apagar_Agendamento(qint64 id);

    // The patient search page.
    void Procurar_paciente();
    void Get_ListaPacientes(const QString& lNome);
    void Carregar_Pacientes_DataSet(const QByteArray& body);

    TAgendamento agendamento;

    // Header.
    QFrame* pnlHeader = nullptr;
    QLabel* lblTitulo = nullptr;
    QLineEdit* edtData = nullptr;
    QComboBox* cbHorario = nullptr;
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

    // Footer.
    QWidget* pnlRodape = nullptr;
    QPushButton* btnSalvarEAgendar = nullptr;
    QPushButton* btnApagar = nullptr;
    QPushButton* btnFechar = nullptr;
    QPushButton* btnProcurar = nullptr;

private:
    QWidget* CriarCabecalho();
    QWidget* CriarPaginaDePesquisa();
    QWidget* CriarPaginaDoAgendamento();
    QWidget* CriarRodape();
    // Places the patient's id, name and phone: a registered patient's name is read-only at
    // its fixed place; a typed one follows its label up to the phone.
    void PosicionarCamposDoPaciente();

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

    QButtonGroup* m_situacoes = nullptr;
    QWidget* m_linhaDoPaciente = nullptr;
    bool m_exibindo = false; // the controls are being filled from the record
};
