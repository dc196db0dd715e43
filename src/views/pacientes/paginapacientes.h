#pragma once

#include "views/prontuario/frmprescricao.h"

#include <QDate>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TMemoryTable;
class TPacienteController;
class TPaineisDeExames;

// The "Pacientes" page of the main window: finds patients by the sound of their name, opens
// or creates a register, lists a patient's appointments (deleted ones too) and renames the
// patient from a recent appointment.
class TPaginaPacientes : public QWidget {
    Q_OBJECT
public:
    // exames: the patient's exam files, shared with the pre-exam page.
    TPaginaPacientes(const TPacienteController& controller, TPaineisDeExames& exames,
                     QWidget* parent = nullptr);

    // The page's reload: hides the detail tabs, empties the list and fills it with the
    // patients found for the search text.
    void btnProcurarPacienteClick();

    // Appends the reply's appointments, newest first. `hoje` decides which are recent enough
    // to rename the patient from.
    static void Carregar_PacienteListaAgendamentos(TMemoryTable& tabela, const QByteArray& json,
                                                   const QDate& hoje);

    QLineEdit* edtPacientesProcurar = nullptr;
    QPushButton* btnProcurarPaciente = nullptr;
    QPushButton* btnNovoPAciente = nullptr;
    QTabWidget* pageControlPacientes = nullptr;
    QWidget* tabListaPacientes = nullptr;
    QWidget* tabListaAgendamentos = nullptr;
    QWidget* tabJuntarProntuario = nullptr;
    QWidget* tabVerExames = nullptr;
    QTableView* gridListaPacientes = nullptr;
    QTableView* gridPacientesListaAgendamentos = nullptr;
    TMemoryTable* mListaPacientes = nullptr;
    TMemoryTable* mPacientesListaAgendamentos = nullptr;
    // The page "Exames".
    QPushButton* Button9 = nullptr;  // "Inserir arquivos"
    QPushButton* Button10 = nullptr; // "Abrir todos os exames"
    QLabel* lblPacienteId = nullptr;
    QLabel* lblPacienteNome = nullptr;
    QLabel* pnlUpload = nullptr;

    // The search box and the list emptied, the patient's tabs hidden: another user signed in.
    void Limpar();

private:
    void Carregar_ListaPacientes_DataSet(const QByteArray& json);
    void btnNovoPAcienteClick();
    void VerCadastro();
    void Abrir_Tab_ListaAgendamentos();
    // A failed request leaves the table as it was.
    void Get_PacientesListaAgendamentos(qint64 pacienteId);
    void AlterarNome();
    void CriarPaginaExames();
    // The current list row's exam files on the page "Exames".
    void Abrir_Tab_VerExames();
    // The prescription window for the appointment's patient, without a consultation.
    void AbrirPrescricao(TfrmPrescricao::Abertura abertura);
    void pageControlPacientesChange(int index);
    void EsconderDetalhes();

    const TPacienteController& m_controller;
    TPaineisDeExames& m_exames;
};
