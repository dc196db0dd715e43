#pragma once

#include "core/gravacao.h"
#include "platform/memtable/fieldtype.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class QCheckBox;
class TCaixaDeNumero;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;
class TMemoryTable;
class TMemoryTableModel;

// One member of a register's row: its grid column and, when the user types it before adding a
// row, its entry control. The members are listed in the order the bodies write them.
struct TMembroDoCadastro {
    TMembroDoCadastro(QString membro, TFieldType tipo, QString tituloDaColuna,
                      const char* controle = nullptr, QString rotulo = {},
                      QString mensagemSeVazio = {})
        : membro(std::move(membro)), tipo(tipo), tituloDaColuna(std::move(tituloDaColuna)),
          controle(controle), rotulo(std::move(rotulo)),
          mensagemSeVazio(std::move(mensagemSeVazio)) {}

    QString membro;
    TFieldType tipo; // Text, Float (rates), Money (room fee) or Boolean
    QString tituloDaColuna;
    // The entry control ("edtBanco", "cbPodeDividir"); none: the member is only edited in the grid.
    const char* controle;
    QString rotulo;
    // Shown when the entry box is empty at "Adicionar"; none: any value, 0 included, is taken.
    QString mensagemSeVazio;
};

// What makes one finance register differ from the others: its table, texts and members.
struct TDescritorCadastro {
    const char* janela;    // the window's objectName
    const char* tabela;    // back-end table
    const char* tabelaMem; // the in-memory table's objectName
    const char* grade;
    const char* botaoAdicionar;
    QString titulo;
    QString cabecalho;
    QList<TMembroDoCadastro> membros; // `descricao` first
    QString erroAoAdicionar;
    QString descricaoVazia; // a grid row saved without a description
    QString perguntaApagar; // followed by the row's description
    QString erroAoSalvar;   // the footer's text after a refused save
    bool focoAposAdicionar = false;
    bool limparAoAbrir = false;
    // Surgery types: the "Adicionar materiais" cell that opens the type's standard materials.
    bool materiais = false;
    // How a save's message names a row ("Este tipo de pagamento", "Esta conta").
    QString este;
    bool feminino = false;
};

// The bodies a register sends, "name" : value in the members' order. POST: the members typed
// in the entry controls (values by member name; `ativo` is the back end's to give). PATCH:
// every member of the row, then `ativo` as quoted text.
QByteArray CorpoDaInclusao(const TDescritorCadastro& descritor, const QVariantMap& valores);
QByteArray CorpoDaAlteracao(const TDescritorCadastro& descritor, const QVariantMap& valores,
                            bool ativo);

// How the write routine saves a register's rows: its table, its members and `ativo`.
TTabelaGravada TabelaDoCadastro(const TDescritorCadastro& descritor);

// A register of the reference rows the finance and surgery windows offer: every row of its
// table in a grid (active or not), an entry area that adds one, a grid row saved when it is
// posted, a row deleted after a question. Fixed size, no close box: "Fechar" is the way out,
// and it saves the row being edited first.
class TCadastroFinanceiro : public QDialog {
    Q_OBJECT
public:
    explicit TCadastroFinanceiro(const TDescritorCadastro& descritor, QWidget* owner = nullptr);

    void Get();
    void Carregar(const QByteArray& resposta);
    bool CamposPreenchidos();
    void Inserir();
    // The table's save hook: false when the back end did not take the row.
    bool SalvarAlteracoes();
    void Apagar(qint64 id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CriarEntradas();
    void CriarGrade();
    void AbrirMateriais();
    QVariantMap ValoresDigitados() const;
    bool HaDigitacao() const;

    TMemoryTable* tabela = nullptr;
    TDescritorCadastro m_descritor;
    TTabelaGravada m_gravada;
    QMap<QString, QWidget*> m_entradas; // by member
    QLineEdit* edtDescricao = nullptr;
    QTableView* m_grade = nullptr;
    TMemoryTableModel* m_modelo = nullptr;
    QLabel* pnlRodape = nullptr;
    bool m_carregado = false;
};
