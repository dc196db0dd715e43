#include "componentes/fecharcadastro.h"

#include "platform/dialogs.h"
#include "platform/memtable/memorytablemodel.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>

namespace {

// Stands between the window and the ways out a user takes: the close box (a close event) and
// Esc, which the window would reject itself on, and "Fechar". A refused one goes no further.
// Once a way out is let through, the close events the window sends itself while it closes are
// not asked about again, nor those of a window accepted (saved or deleted).
class TPerguntaAoFechar : public QObject {
public:
    TPerguntaAoFechar(QDialog* janela, std::function<bool()> pode)
        : QObject(janela), m_janela(janela), m_pode(std::move(pode)) {}

    bool PodeSair() {
        m_liberada = m_liberada || m_pode();
        return m_liberada;
    }

    bool eventFilter(QObject* alvo, QEvent* event) override {
        if (alvo != m_janela)
            return false;
        if (event->type() == QEvent::Show)
            m_liberada = false;
        const bool saida =
            (event->type() == QEvent::Close && m_janela->result() != QDialog::Accepted) ||
            (event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel));
        if (!saida || !m_janela->isVisible() || PodeSair())
            return false;
        event->ignore();
        return true;
    }

private:
    QDialog* m_janela;
    std::function<bool()> m_pode;
    bool m_liberada = false; // the user let the window close
};

} // namespace

bool PodeFechar(TMemoryTableModel* modelo, const std::function<bool()>& haDigitacao,
                const QString& pergunta) {
    if (modelo && !modelo->postPending())
        return false;
    return !haDigitacao() || Dialogs::Question(pergunta);
}

void FecharCadastro(QDialog* janela, TMemoryTableModel* modelo,
                    const std::function<bool()>& haDigitacao, const QString& pergunta) {
    if (PodeFechar(modelo, haDigitacao, pergunta))
        janela->accept();
}

void PerguntarAoFechar(QDialog* janela, QAbstractButton* fechar, std::function<bool()> haDigitacao,
                       const QString& pergunta, std::function<bool()> guardar) {
    auto* porta = new TPerguntaAoFechar(
        janela, [haDigitacao = std::move(haDigitacao), pergunta, guardar = std::move(guardar)] {
            return (!guardar || guardar()) && PodeFechar(nullptr, haDigitacao, pergunta);
        });
    janela->installEventFilter(porta);
    QObject::connect(fechar, &QAbstractButton::clicked, janela, [janela, porta] {
        if (porta->PodeSair())
            janela->reject();
    });
}
