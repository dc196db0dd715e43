#pragma once

#include <QObject>

class QLabel;
class QTableView;
class QWidget;
class TExamesController;
class TMemoryTable;

// The exam files of one patient as the main window shows them twice, on the patients page and
// on the pre-exam page: one table of rows both grids show, so opening one page's patient
// replaces what the other showed. Files are uploaded, given their type and date, opened and
// deleted through the run's exam controller.
class TPaineisDeExames : public QObject {
    Q_OBJECT
public:
    TPaineisDeExames(TExamesController& controller, QObject* parent = nullptr);

    // A grid over mExames: "Data" (editable, with the row count under it), "Tipo de exame"
    // (a pick list of the exam names; a file without a type shows its file name), "Nome do
    // arquivo", and "Abrir", "Salvar", "Apagar". Returns the grid with its footer strip under
    // it; the grid itself carries `nome`. The panel is the patient's whose id `paciente` shows:
    // shown while the table holds another patient's rows, it reads its own.
    QWidget* CriarGrid(const char* nome, const QLabel* paciente, QWidget* parent);

    // Loads the patient's rows. The table is emptied first: a failed request is reported and
    // leaves it empty, never showing another patient's files.
    void Get_Exames(qint64 pacienteId);
    void Carregar_Exames(const QByteArray& json);
    // "Inserir arquivos": the files the user picks, uploaded one by one for the patient whose
    // id the label shows, then the list read again, whatever happened.
    void InserirArquivos(const QLabel* lblPaciente, QLabel* panel);
    // "Abrir todos os exames": each row's file downloaded and opened in turn.
    void AbrirTodosOsExames(QLabel* panel);
    // The exam names, built once for the run.
    void GerarListaDeExames();

    // The id a patient label shows; 0 when it shows none.
    static qint32 PacienteDoRotulo(const QLabel* rotulo);

    TMemoryTable* mExames = nullptr;
    // The pre-exam page's progress panel: the grids' own transfers show on it.
    QLabel* pnlPreExameUpload = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Abrir();
    void Salvar();
    void Apagar();
    bool mExamesBeforePost();

    TExamesController& m_controller;
    // The patient whose rows the table holds; 0 for none.
    qint64 m_paciente = 0;
};
