#include "componentes/kit.h"

#include "componentes/caixadedata.h"
#include "platform/fusohorario.h"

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

QLabel* NovoTitulo(QWidget* parent, const char* nome, const QString& texto) {
    auto* titulo = NovoRotulo(parent, nome, texto);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    return titulo;
}

QLineEdit* NovaCaixa(QWidget* parent, const char* nome) {
    return Novo<QLineEdit>(parent, nome);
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

QLabel* NovoCabecalho(QWidget* parent, const char* nome, const QString& texto) {
    auto* cabecalho = NovoRotulo(parent, nome, texto);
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

void Maximizar(QWidget* janela) {
    const QWidget* dono = janela->parentWidget();
    janela->setGeometry((dono ? dono->screen() : janela->screen())->availableGeometry());
    janela->setWindowState(janela->windowState() | Qt::WindowMaximized);
}

void AbrirMaximizada(QDialog& janela) {
    Maximizar(&janela);
    janela.exec();
}
