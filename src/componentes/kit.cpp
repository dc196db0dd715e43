#include "componentes/kit.h"

#include "componentes/caixadedata.h"
#include "platform/fusohorario.h"
#include "platform/tamanhonatela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

// The second press of a double click reaches a button as a double-click event, which a button
// takes for another press: swallowed, the double click clicks once. A press whose focus change
// made a number box refuse what was typed in it is swallowed too: the click does not act on the
// value the box went back to.
class TUmCliquePorVez : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* botao, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::FocusOut: {
            const bool recusado = botao->property(TCaixaDeNumero::CliqueRecusado).toBool();
            botao->setProperty(TCaixaDeNumero::CliqueRecusado, QVariant());
            return recusado && event->type() == QEvent::MouseButtonPress;
        }
        default:
            return false;
        }
    }
};

} // namespace

QPushButton* NovoBotao(QWidget* parent, const char* nome, const QString& texto) {
    auto* botao = Nomeado(new QPushButton(texto, parent), nome);
    botao->setAutoDefault(false);
    botao->installEventFilter(new TUmCliquePorVez(botao));
    return botao;
}

QLabel* NovoRotulo(QWidget* parent, const char* nome, const QString& texto) {
    auto* rotulo = new QLabel(texto, parent);
    // Stored text set on a label later (a patient's name, a product) never turns into markup.
    rotulo->setTextFormat(Qt::PlainText);
    if (nome)
        rotulo->setObjectName(nome);
    return rotulo;
}

TTextoGuardado* NovoTextoGuardado(QWidget* parent, const char* nome, TTextoGuardado::Forma forma) {
    auto* texto = new TTextoGuardado(parent, forma);
    if (nome)
        texto->setObjectName(nome);
    return texto;
}

QLabel* NovoTitulo(QWidget* parent, const char* nome, const QString& texto) {
    auto* titulo = NovoRotulo(parent, nome, texto);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    return titulo;
}

QLineEdit* NovaCaixa(QWidget* parent, const char* nome) {
    auto* caixa = Novo<QLineEdit>(parent, nome);
    // A box the user only reads (a patient's current name, a stock count) shows the start of what
    // was set in it: the toolkit leaves the cursor at the end, and a name longer than the box
    // would read as its last letters.
    QObject::connect(caixa, &QLineEdit::textChanged, caixa, [caixa] {
        if (caixa->isReadOnly())
            caixa->setCursorPosition(0);
    });
    return caixa;
}

namespace {

TCaixaDeNumero* NovoNumeroDaRegra(QWidget* parent, const char* nome, const TRegraDeEntrada& regra) {
    auto* numero = Novo<TCaixaDeNumero>(parent, nome);
    numero->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    numero->setRegra(regra);
    numero->setButtonSymbols(QAbstractSpinBox::NoButtons);
    numero->setAlignment(Qt::AlignRight);
    // The value changes when the box is left or Enter pressed, never halfway through typing:
    // a text refused then leaves the value stored before, not a part of what was typed.
    numero->setKeyboardTracking(false);
    return numero;
}

} // namespace

TCaixaDeNumero* NovoNumero(QWidget* parent, const char* nome, const TColunaGravada& coluna) {
    TCaixaDeNumero* numero = NovoNumeroDaRegra(parent, nome, RegraDaColuna(coluna));
    numero->setPodeVazia(coluna.tipo == TTipoDeColuna::InteiroEmTexto && coluna.podeNulo);
    return numero;
}

TCaixaDeNumero* NovoNumero(QWidget* parent, const char* nome, TTipoDeColuna tipo) {
    return NovoNumeroDaRegra(parent, nome, RegraDoTipo(tipo));
}

TTextoGuardado* NovoCabecalho(QWidget* parent, const char* nome, const QString& texto) {
    auto* cabecalho = NovoTextoGuardado(parent, nome, TTextoGuardado::Forma::Reticencias);
    cabecalho->setText(texto);
    cabecalho->setAutoFillBackground(true);
    cabecalho->setMinimumHeight(48);
    cabecalho->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette azul = cabecalho->palette();
    azul.setColor(QPalette::Window, QColor(0x1b, 0x2a, 0x4e));
    azul.setColor(QPalette::WindowText, Qt::white);
    cabecalho->setPalette(azul);
    QFont grande = cabecalho->font();
    grande.setPointSize(15);
    grande.setBold(true);
    cabecalho->setFont(grande);
    return cabecalho;
}

QComboBox* NovaLista(QWidget* parent, const char* nome, const QStringList& itens) {
    auto* lista = Novo<QComboBox>(parent, nome);
    lista->addItems(itens);
    lista->setCurrentIndex(-1);
    return lista;
}

QCheckBox* NovaMarcacao(QWidget* parent, const char* nome, const QString& texto) {
    return Nomeado(new QCheckBox(texto, parent), nome);
}

QDateEdit* NovaData(QWidget* parent, const char* nome) {
    auto* data = Novo<TCaixaDeData>(parent, nome);
    // The date changes when the box takes what was typed, never halfway through it.
    data->setKeyboardTracking(false);
    data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    data->setCalendarPopup(true);
    return data;
}

// The box keeps the wall clock in UTC, which has no gap or repeated hour: a time that the
// computer's zone skips at a change of season is still shown as the clinic's clock reads it.
TCaixaDeHorario::TCaixaDeHorario(QWidget* parent) : QDateTimeEdit(parent) {
    setTimeSpec(Qt::UTC);
    // A click lands in the box's text, which belongs to its line edit.
    lineEdit()->installEventFilter(this);
}

bool TCaixaDeHorario::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        !lineEdit()->hasSelectedText()) {
        // The press put the cursor in a section: what is typed next replaces that section.
        m_avancou = false;
        setSelectedSection(currentSection());
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

void TCaixaDeHorario::focusInEvent(QFocusEvent* event) {
    m_digitou = false;
    m_avancou = false;
    QDateTimeEdit::focusInEvent(event);
}

bool TCaixaDeHorario::focusNextPrevChild(bool next) {
    const bool separador = std::exchange(m_separador, false);
    const bool avancou = std::exchange(m_avancou, false);
    if (!separador && !m_digitou)
        return QAbstractSpinBox::focusNextPrevChild(next);
    if (next && avancou)
        return false;
    const bool ultima = currentSectionIndex() == (next ? sectionCount() - 1 : 0);
    if (separador && ultima) {
        // What was typed in the last section is taken as it stands ("5" is five minutes).
        interpretText();
        setSelectedSection(currentSection());
        return false;
    }
    if (separador) {
        setCurrentSectionIndex(currentSectionIndex() + 1);
        setSelectedSection(currentSection());
        m_avancou = true;
        return false;
    }
    return QDateTimeEdit::focusNextPrevChild(next);
}

void TCaixaDeHorario::keyPressEvent(QKeyEvent* event) {
    const QString texto = event->text();
    const bool digito = texto.size() == 1 && texto[0].isDigit() &&
                        !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (texto == QLatin1String("/") || texto == QLatin1String(":") || texto == QLatin1String("-") ||
        texto == QLatin1String(" ")) {
        m_digitou = true;
        m_separador = true;
        focusNextPrevChild(true);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    const int antes = currentSectionIndex();
    m_avancou = false;
    QDateTimeEdit::keyPressEvent(event);
    if (digito) {
        m_digitou = true;
        m_avancou = currentSectionIndex() != antes;
    }
}

void TCaixaDeHorario::MostrarMomento(const QDateTime& momento) {
    const QDateTime naClinica = momento.toTimeZone(fusohorario::Zona());
    setDateTime(QDateTime(naClinica.date(), naClinica.time(), Qt::UTC));
}

QDateTime TCaixaDeHorario::Momento() const {
    return QDateTime(date(), time(), fusohorario::Zona());
}

TCaixaDeHorario* NovoHorario(QWidget* parent, const char* nome, const QString& formato) {
    auto* horario = Nomeado(new TCaixaDeHorario(parent), nome);
    horario->setDisplayFormat(formato);
    horario->setCalendarPopup(true);
    return horario;
}

QWidget* NovoPainel(QWidget* parent, const char* nome) {
    return Novo<QWidget>(parent, nome);
}

namespace {

// A screen with no window manager leaves the maximised state to the program: the window fills the
// free area while maximised and goes back to its own size when restored. A window manager draws
// a frame around the window, which tells the two apart; it frames the window before it first
// shows on the screen (exposed), so the frame is looked for then, never at the show itself: a
// window taken for one with no manager would be set over the whole free area, its title bar
// above the screen.
class TMaximizadaSemGerente : public QObject {
public:
    TMaximizadaSemGerente(QWidget* janela, const QRect& normal)
        : QObject(janela), m_janela(janela), m_normal(normal) {
        janela->installEventFilter(this);
    }
    bool eventFilter(QObject* alvo, QEvent* event) override {
        if (alvo == m_janela && event->type() == QEvent::Show && m_janela->windowHandle())
            m_janela->windowHandle()->installEventFilter(this);
        else if (alvo == m_janela && event->type() == QEvent::WindowStateChange)
            QTimer::singleShot(0, this, &TMaximizadaSemGerente::Seguir);
        else if (alvo == m_janela->windowHandle() && event->type() == QEvent::Expose &&
                 m_janela->windowHandle()->isExposed()) {
            alvo->removeEventFilter(this);
            Seguir();
        }
        return false;
    }

private:
    void Seguir() {
        const QWindow* janela = m_janela->windowHandle();
        if (!janela || !m_janela->isVisible() || !janela->frameMargins().isNull())
            return;
        const QRect livre = m_janela->screen()->availableGeometry();
        if (m_janela->windowState() & Qt::WindowMaximized) {
            if (m_janela->geometry() != livre)
                m_janela->setGeometry(livre);
        } else if (m_janela->geometry() == livre) {
            m_janela->setGeometry(m_normal);
        }
    }

    QWidget* m_janela;
    QRect m_normal;
};

} // namespace

void Maximizar(QWidget* janela) {
    const QWidget* dono = janela->parentWidget();
    const QRect livre = (dono ? dono->screen() : janela->screen())->availableGeometry();
    // Restored, the window comes back at its own size (TamanhoNaTela; without one, the size its
    // controls would like), never below the least size they ask, in the middle of the free area:
    // the whole free area as the normal size would put the frame's title bar above the screen
    // and the window's bottom buttons below it, and a size below the least one would come back
    // squeezed, or grown past the screen's edge.
    if (!janela->testAttribute(Qt::WA_Resized))
        TamanhoNaTela(janela, janela->sizeHint().width(), janela->sizeHint().height());
    QRect normal(QPoint(), janela->size()
                               .expandedTo(janela->minimumSizeHint())
                               .expandedTo(janela->minimumSize())
                               .boundedTo(livre.size()));
    normal.moveCenter(livre.center());
    janela->setGeometry(normal);
    janela->setWindowState(janela->windowState() | Qt::WindowMaximized);
    new TMaximizadaSemGerente(janela, normal);
}

void AbrirMaximizada(QDialog& janela) {
    Maximizar(&janela);
    janela.exec();
}
