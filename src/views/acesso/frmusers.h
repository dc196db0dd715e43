#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;
class TMemoryTable;

// User administration: the list of the people who may sign in, with their active flag and
// roles, and the sign-up of new ones. The back end decides who may change what; this window
// shows what it answers.
class TfrmUsers : public QDialog {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows it modally and frees it once it has closed.
    static void Abrir(QWidget* owner);

    explicit TfrmUsers(QWidget* owner = nullptr);

    // The roles a user may hold, in the order the combo box offers them.
    static const QStringList perfilLista;

    QLabel* pnlHeader = nullptr;
    QPushButton* btnHeader = nullptr;
    QPushButton* btnFechar = nullptr;
    QTabWidget* pgControl = nullptr;

    QWidget* tabListaUsuarios = nullptr;
    QTableView* dbgUsuarios = nullptr;
    QLineEdit* edtUsuarioSelecionado = nullptr;
    QCheckBox* cbAtivo = nullptr;
    QPushButton* btnSalvarUsuario = nullptr;
    QPushButton* btnRemoverConta = nullptr;
    QComboBox* cbPerfil = nullptr;
    QPushButton* btnInserirPerfil = nullptr;
    QTableView* dbgDetalhe = nullptr;
    QPushButton* btnEnviarEmail = nullptr;

    QWidget* tabNovoUsuario = nullptr;
    QLineEdit* edtNovoUsuarioNome = nullptr;
    QLineEdit* edtNovoUsuarioemail = nullptr;
    QLineEdit* edtNovoUsuarioPassword1 = nullptr;
    QLineEdit* edtNovoUsuarioPassword2 = nullptr;
    QLabel* lblStatusSenha = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* btnNovoUsuario = nullptr;

    // The users (id, username, email, ativo) and the roles of the selected one (id, user_id,
    // role, apagar).
    TMemoryTable* jUsuarios = nullptr;
    TMemoryTable* jRoles = nullptr;

    void FormCreate();
    void btnHeaderClick();
    void VerTabUsuarios();
    void VerTabNovoUsuario();

    // Lists every user, active or not; the row of `idSelecionado` (else the first) becomes
    // current.
    void GetUsuarios(const QString& idSelecionado = {});
    void CarregarUsuariosNoDataSet(const QByteArray& resposta, const QString& idSelecionado);
    void jUsuariosAfterScroll();
    void GetRoles(const QString& id);
    void CarregarRolesNoDataSet(const QByteArray& resposta);
    // Offers in cbPerfil only the roles the selected user does not hold yet.
    void ApagarRoleDoComboBoxPerfil();
    void btnInserirPerfilClick();
    void InserirRole();
    void dbgDetalheCellClick();
    void ApagarRole(qint64 id);
    void btnSalvarUsuarioClick();
    // The selected account, never confirmed, removed after a question.
    void btnRemoverContaClick();
    void btnEnviarEmailClick();
    void EnviarEmailParaUsuarioEsqueceuASenha();
    void edtNovoUsuarioPassword1KeyUp();
    void edtNovoUsuarioPassword2KeyUp();
    void SpeedButton1Click();
    void btnNovoUsuarioClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QLineEdit*> m_caixasDoNovoUsuario;
    bool HaDigitacao() const;
    QWidget* CriarListaUsuarios();
    QWidget* CriarNovoUsuario();
    QString IdSelecionado() const;
    QString SituacaoSelecionada() const;
    // An account never confirmed removed; false (said) when the back end refused.
    bool RemoverConta(const QString& id);
    // Before the sign-up: the e-mail and name as the auth service takes them, and no account of
    // the list whose address reads as the new one (one waiting for its confirmation may be
    // removed). False when the sign-up must not go.
    bool NovoUsuarioAceito(const QString& email);
    // The shown roles and boxes are the selected user's only when these name it: a failed or
    // dropped read leaves them naming nobody, and the actions refuse rather than act on rows of
    // the user selected before.
    bool RolesDoSelecionado() const;
    bool CamposDoSelecionado() const;
    // Withdrawing one's own Admin role or one's own "Ativo" would leave the program without
    // whoever is administering it right now.
    void RecusarRetiradaDoProprioAcesso();
    // Loading the list moves its current row many times; the roles follow only the last move.
    bool m_carregando = false;
    QString m_rolesDe;
    QString m_camposDe;
};
