#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The opening window: shown once at the start of a run, it loads the price tables into DM and
// brings the local price-table file up to date (a new file gets the three tables whole, a known
// one its plans and price tables whole and the procedures that changed), showing each step in
// its label, then closes itself. A failed step is reported and ends the window too; the next
// start copies again. The menu's full copy runs in it as well.
class TfrmAbrindo : public QDialog {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows it modally and frees it once it has closed.
    static void Abrir(QWidget* owner);
    // The three tables copied whole, the steps shown the same way; "Banco de dados local
    // atualizado." once all three are in.
    static void AbrirCopiaCompleta(QWidget* owner);

    explicit TfrmAbrindo(QWidget* owner = nullptr);

    QLabel* lblMsg = nullptr;
    // Counts the procedure pages of the copy below the label.
    QProgressBar* pbPaginas = nullptr;

    void FormCreate();
    // The steps; runs once the window is on screen.
    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Mostrar(const QString& texto);
    void MostrarPaginas(int feitas, int total);
    // Each stops at its first failed step; true when every step was done.
    bool CopiaCompleta();
    bool Atualizacao();
    bool m_ativado = false;
    bool m_copiaDoMenu = false;
    bool m_concluida = false;
};
