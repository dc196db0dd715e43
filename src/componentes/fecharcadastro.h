#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QDialog;
class TMemoryTableModel;

// The question of a window closed with typing that was neither added nor saved.
inline const QString PerguntaNaoAdicionados =
    QStringLiteral("Os dados digitados não foram adicionados. Fechar mesmo assim?");
inline const QString PerguntaNaoSalvos =
    QStringLiteral("Os dados digitados não foram salvos. Fechar mesmo assim?");

// Whether a window may close ("Fechar", the close box, Esc): the grid's row being edited is
// saved first (a refused one keeps the window open; no grid: null), then typing that was not
// added is asked about (`pergunta`, "Não" by default) so that no typing is dropped unseen.
bool PodeFechar(TMemoryTableModel* modelo, const std::function<bool()>& haDigitacao,
                const QString& pergunta = PerguntaNaoAdicionados);

// "Fechar" of a register: closes (accepts) the window when PodeFechar lets it.
void FecharCadastro(QDialog* janela, TMemoryTableModel* modelo,
                    const std::function<bool()>& haDigitacao,
                    const QString& pergunta = PerguntaNaoAdicionados);

// Every way out of a window that takes typing, its "Fechar" (`fechar`), the close box and Esc,
// first stores what the window stores on its way out (`guardar`, when given: a grid's row being
// edited; false, a refused one, keeps the window open), then asks `pergunta` ("Não" by default)
// while `haDigitacao` says something typed is not saved: "Não" keeps the window and the typing,
// "Sim" closes it (rejected) and writes nothing more.
void PerguntarAoFechar(QDialog* janela, QAbstractButton* fechar, std::function<bool()> haDigitacao,
                       const QString& pergunta = PerguntaNaoSalvos,
                       std::function<bool()> guardar = {});
