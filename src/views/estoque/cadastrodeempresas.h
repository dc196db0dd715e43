#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QDialog>
#include <QJsonObject>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class TMemoryTable;
class TMemoryTableModel;

// What makes the manufacturers' register differ from the suppliers'.
struct TDescritorEmpresas {
    const char* janela; // the window's objectName
    const TTabelaGravada& (*tabela)();
    const char* tabelaMem; // the in-memory table's objectName
    const char* grade;
    QString titulo;
    QString cabecalho;
    QString consulta; // the list's query
    QString razaoSocialVazia;
    QString erroAoAdicionar;
    // In a save, the manufacturers have always sent `ativo` bare and the suppliers quoted.
    bool ativoEntreAspas;
};

// The address a postal-code answer gives: street, district, complement and city joined by
// ", ", then " - " and the state, each piece only when the answer has it.
QString EnderecoDoCEP(const QJsonObject& resposta);

// A register of the companies of the stock: every company of its table, an entry area that
// adds one (the address filled from the postal code), a grid row saved when it is posted. No
// company is deleted.
class TCadastroDeEmpresas : public QDialog {
    Q_OBJECT
public:
    explicit TCadastroDeEmpresas(const TDescritorEmpresas& descritor, QWidget* owner = nullptr);

    void Get();
    void Carregar(const QByteArray& resposta);
    bool CamposPreenchidos();
    void Inserir();
    // The table's save hook: false when the back end did not take the row.
    bool SalvarAlteracoes();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CriarEntradas();
    void CriarGrade();
    bool HaDigitacao() const;

    TDescritorEmpresas m_descritor;
    TMemoryTable* tabela = nullptr;
    TMemoryTableModel* m_modelo = nullptr;
    QTableView* m_grade = nullptr;
    QLineEdit* edtRazaoSocial = nullptr;
    QLineEdit* edtCNPJ = nullptr;
    QLineEdit* edtEmail = nullptr;
    QLineEdit* edtTelefone01 = nullptr;
    QLineEdit* edtTelefone02 = nullptr;
    QLineEdit* edtCEP = nullptr;
    QLineEdit* edtEndereco = nullptr;
    QPlainTextEdit* mmObservacoes = nullptr;
    QLabel* pnlRodape = nullptr;
    bool m_aberto = false;
};
