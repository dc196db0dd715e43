#pragma once

#include "componentes/caixadenumero.h"
#include "componentes/textoguardado.h"
#include "platform/tabelagravada.h"
#include "platform/tamanhonatela.h"

#include <QDateTimeEdit>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The window kit: every control a window builds comes from here, named, so that tests find it
// by objectName and every window follows the same rules of keys and clicks.

// Names a widget made elsewhere (a menu action, a page class of its own).
template <class W> W* Nomeado(W* widget, const char* nome) {
    widget->setObjectName(nome);
    return widget;
}

// Any other widget, named.
template <class W> W* Novo(QWidget* parent, const char* nome) {
    return Nomeado(new W(parent), nome);
}

// A push button that is never the automatic default, so Enter in a box of the window never
// presses a button the user did not choose; a double click on it is one click, so it never
// acts twice.
QPushButton* NovoBotao(QWidget* parent, const char* nome, const QString& texto);

// A text. A caption no one looks up may go without a name (nome null).
QLabel* NovoRotulo(QWidget* parent, const char* nome, const QString& texto = {});

// A text the clinic stored, which may run longer than the window has room for: a patient's name
// (Quebra) wraps, any other (Reticencias) is cut with "…" and read whole in its tooltip.
TTextoGuardado* NovoTextoGuardado(QWidget* parent, const char* nome, TTextoGuardado::Forma forma);

// A caption in bold above the control it names.
QLabel* NovoTitulo(QWidget* parent, const char* nome, const QString& texto);

QLineEdit* NovaCaixa(QWidget* parent, const char* nome);

// A number typed with a comma, right-aligned, without arrows, read by the program's entry rule
// (TCaixaDeNumero): a keypad's point is the decimal mark, other text is refused. The box of a
// column takes the column's kind and limits, so that it takes only what the table stores (money
// and other numbers with two decimals, whole numbers with none); a box that writes no column
// (a filter, a count of instalments) takes a kind with the kind's own limits. A whole number kept
// as text that may be left out (an eye pressure) may be emptied: its text is the column's value.
TCaixaDeNumero* NovoNumero(QWidget* parent, const char* nome, const TColunaGravada& coluna);
TCaixaDeNumero* NovoNumero(QWidget* parent, const char* nome, TTipoDeColuna tipo);

// The band across the top of a window with its title in large white letters on dark blue; a title
// that names stored rows (a plan and its table) is cut with "…" as a stored text is.
TTextoGuardado* NovoCabecalho(QWidget* parent, const char* nome, const QString& texto);

// A list of fixed choices with none chosen.
QComboBox* NovaLista(QWidget* parent, const char* nome, const QStringList& itens = {});

QCheckBox* NovaMarcacao(QWidget* parent, const char* nome, const QString& texto);

// A date typed or picked from a calendar, shown dd/MM/yyyy.
QDateEdit* NovaData(QWidget* parent, const char* nome);

// A date and a time on the clinic's wall clock, typed or picked from a calendar. The toolkit's
// own box turns what it is given into the computer's zone; this one shows a moment as the
// clinic's clock reads it and answers what it shows in the clinic's zone, whatever zone the
// computer runs in. date() and time() are the clinic's day and time.
// It types like a clock: a click selects the section under the pointer; two digits, or a typed
// separator, fill a section and move to the next, and a Tab right after that move stays there;
// once typing has begun, Tab and Shift+Tab walk the sections and leave past the last; a box not
// typed into is a single stop of the window's Tab order.
class TCaixaDeHorario : public QDateTimeEdit {
public:
    explicit TCaixaDeHorario(QWidget* parent);
    void MostrarMomento(const QDateTime& momento);
    QDateTime Momento() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_digitou = false;
    // The last key filled a section and moved to the next.
    bool m_avancou = false;
    // A typed separator is asking to move: it never leaves the box.
    bool m_separador = false;
};
TCaixaDeHorario* NovoHorario(QWidget* parent, const char* nome, const QString& formato);

// A page of a tab or stack, or a panel that groups controls.
QWidget* NovoPainel(QWidget* parent, const char* nome);

// Every window takes its size from TamanhoNaTela (platform/tamanhonatela.h, included above, where
// the report preview reaches it too).

// Shows a window over the whole screen: the state, for the window manager, and on a screen where
// none runs the free area as its size while it is maximised. Restored, it comes back at its own
// size (TamanhoNaTela) in the middle of the free area, its frame whole on the screen.
void Maximizar(QWidget* janela);

// Opens a window over the whole screen and waits until the user closes it: the windows the
// billing and finance staff work in all day. A window its opener prepares first (the record of
// a patient) is built by the opener and handed over.
void AbrirMaximizada(QDialog& janela);
template <class J> void AbrirMaximizada(QWidget* owner) {
    J janela(owner);
    AbrirMaximizada(janela);
}
