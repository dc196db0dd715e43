#pragma once

#include "views/financeiro/tabeladocadastro.h"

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
    // The entry controls as a new row starts: boxes empty, lists at their first choice.
    void LimparEntradas();
    void AbrirMateriais();
    QVariantMap ValoresDigitados() const;
    bool HaDigitacao() const;

    TMemoryTable* tabela = nullptr;
    TDescritorCadastro m_descritor;
    QMap<QString, QWidget*> m_entradas; // by member
    QLineEdit* edtDescricao = nullptr;
    QTableView* m_grade = nullptr;
    TMemoryTableModel* m_modelo = nullptr;
    QLabel* pnlRodape = nullptr;
    bool m_carregado = false;
};
