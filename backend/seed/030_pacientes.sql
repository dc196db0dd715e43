-- Demo patients. Phones, CPF numbers (with valid check digits) and a few addresses are made up;
-- the addresses use postal codes the local lookup answers.
set client_encoding = 'UTF8';
begin;

create function pg_temp.cpf(base text) returns text
language plpgsql immutable
as $$
declare
    d text := base;
    s int;
    dv int;
begin
    for k in 1 .. 2 loop
        s := 0;
        for i in 1 .. length(d) loop
            s := s + substr(d, i, 1)::int * (length(d) + 2 - i);
        end loop;
        dv := 11 - s % 11;
        d := d || case when dv >= 10 then 0 else dv end;
    end loop;
    return substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-' || substr(d, 10, 2);
end
$$;

insert into public.pacientes
    (nome, nome_social, data_nascimento, sexo, estado_civil, profissao, hpp, nome_mae, cep, endereco,
     email, rede_social_1, rede_social_1_tipo, obs, telefone_celular, cpf, rg, cns)
select p.nome, p.nome_social, p.nascimento, p.sexo, p.estado_civil, p.profissao, p.hpp, p.mae, p.cep,
       p.endereco, p.email, p.rede, p.rede_endereco, p.obs,
       '(11) 9' || to_char(8100 + n, 'FM0000') || '-' || to_char((1000 + n * 271) % 10000, 'FM0000'),
       pg_temp.cpf(to_char(123456000 + n * 7919, 'FM000000000')),
       to_char(20000000 + n * 1237, 'FM00000000') || '-' || (n % 10),
       case when n % 3 = 0 then '70' || to_char(1000000000000 + n * 7777777, 'FM0000000000000') end
from (values
    (1, 'Maria Aparecida da Silva', null, date '1958-03-12', 'Feminino', 'Viúvo(a)', 'Aposentada',
     'Hipertensão arterial; diabetes mellitus tipo 2', 'Benedita da Silva', '01001-000',
     'Praça da Sé, n. 111, Sé, São Paulo - SP', 'maria.aparecida@exemplo.com.br', null, null, null),
    (2, 'José Carlos Souza', null, date '1962-07-30', 'Masculino', 'Casado(a)', 'Motorista',
     'Glaucoma em uso de timolol', 'Ana Souza', '01036-000',
     'Avenida São João, n. 473, Centro, São Paulo - SP', null, null, null, null),
    (3, 'Ângela Maria Conceição', null, date '1971-11-02', 'Feminino', 'Casado(a)', 'Professora',
     null, 'Tereza Conceição', '13015-000',
     'Rua Barão de Jaguara, n. 1201, Centro, Campinas - SP', 'angela.conceicao@exemplo.com.br',
     'Instagram', '@angela.conceicao', null),
    (4, 'João Pedro Araújo Lima', null, date '1990-01-25', 'Masculino', 'Solteiro(a)', 'Engenheiro',
     null, 'Cláudia Araújo', '04538-132',
     'Avenida Brigadeiro Faria Lima, n. 3477, Itaim Bibi, São Paulo - SP', 'jp.araujo@exemplo.com.br',
     null, null, null),
    (5, 'Francisca das Graças Oliveira', null, date '1949-05-08', 'Feminino', 'Viúvo(a)', 'Do lar',
     'Catarata senil bilateral', 'Raimunda Oliveira', '02012-000',
     'Rua Voluntários da Pátria, n. 2150, Santana, São Paulo - SP', null, null, null,
     'Acompanhada pela filha.'),
    (6, 'Antônio Ferreira dos Santos', null, date '1955-09-17', 'Masculino', 'Casado(a)', 'Comerciante',
     'Hipertensão arterial', 'Josefa Ferreira', '30130-000',
     'Avenida Afonso Pena, n. 867, Centro, Belo Horizonte - MG', null, null, null, null),
    (7, 'Luíza Helena Guimarães', null, date '1983-02-14', 'Feminino', 'Divorciado(a)', 'Advogada',
     null, 'Helena Guimarães', '22021-001',
     'Avenida Atlântica, n. 1702, Copacabana, Rio de Janeiro - RJ', 'luiza.guimaraes@exemplo.com.br',
     'Facebook', 'luiza.h.guimaraes', null),
    (8, 'Sebastião Rodrigues', null, date '1944-12-03', 'Masculino', 'Casado(a)', 'Aposentado',
     'Degeneração macular relacionada à idade', 'Maria Rodrigues', '80010-000',
     'Rua XV de Novembro, n. 300, Centro, Curitiba - PR', null, null, null, null),
    (9, 'Márcia Regina Pereira', null, date '1968-06-21', 'Feminino', 'Separado(a)', 'Enfermeira',
     null, 'Regina Pereira', '11060-001',
     'Avenida Conselheiro Nébias, n. 520, Boqueirão, Santos - SP', null, null, null, null),
    (10, 'Álvaro Nogueira Brandão', null, date '1975-10-09', 'Masculino', 'Casado(a)', 'Contador',
     null, 'Sônia Nogueira', '09015-000',
     'Rua Coronel Oliveira Lima, n. 88, Centro, Santo André - SP', 'alvaro.brandao@exemplo.com.br',
     null, null, null),
    (11, 'Érica Fernandes Monteiro', null, date '1995-04-30', 'Feminino', 'Solteiro(a)', 'Designer',
     null, 'Patrícia Fernandes', null, null, 'erica.monteiro@exemplo.com.br', 'TikTok', '@ericafm',
     null),
    (12, 'Raimundo Nonato Sousa', null, date '1951-08-15', 'Masculino', 'Casado(a)', 'Pedreiro',
     'Diabetes mellitus tipo 2', 'Luzia Sousa', null, null, null, null, null, null),
    (13, 'Conceição de Jesus Almeida', null, date '1960-12-08', 'Feminino', 'Casado(a)', 'Costureira',
     null, 'Jesus Almeida', null, null, null, null, null, null),
    (14, 'Paulo Sérgio Cardoso', null, date '1979-03-03', 'Masculino', 'Divorciado(a)', 'Vendedor',
     null, 'Marta Cardoso', null, null, null, null, null, null),
    (15, 'Tânia Cristina Barbosa', null, date '1986-09-11', 'Feminino', 'Casado(a)', 'Farmacêutica',
     'Alergia a dipirona', 'Cristina Barbosa', null, null, null, null, null, null),
    (16, 'Ícaro Gonçalves Ribeiro', null, date '2001-05-19', 'Masculino', 'Solteiro(a)', 'Estudante',
     'Ceratocone', 'Fernanda Gonçalves', null, null, null, 'Instagram', '@icaro.gr', null),
    (17, 'Benedita Lúcia Moraes', null, date '1947-01-27', 'Feminino', 'Viúvo(a)', 'Aposentada',
     'Glaucoma; hipotireoidismo', 'Lúcia Moraes', null, null, null, null, null, null),
    (18, 'Luiz Inácio Carvalho', null, date '1966-10-06', 'Masculino', 'Casado(a)', 'Metalúrgico',
     null, 'Eurídice Carvalho', null, null, null, null, null, null),
    (19, 'Vitória Assunção Melo', null, date '2016-02-29', 'Feminino', '', 'Estudante',
     null, 'Júlia Assunção', null, null, null, null, null, 'Criança; vem com a mãe.'),
    (20, 'Otávio Augusto Prado', null, date '1988-07-07', 'Masculino', 'Casado(a)', 'Médico veterinário',
     null, 'Augusta Prado', null, null, null, null, null, null),
    (21, 'Aparecida Batista', null, date '1957-04-12', 'Feminino', 'Casado(a)', 'Do lar',
     'Hipertensão arterial', 'Rosa Batista', null, null, null, null, null, null),
    (22, 'Cláudio Roberto Teixeira', null, date '1972-08-23', 'Masculino', 'Casado(a)', 'Bancário',
     null, 'Roberta Teixeira', null, null, null, null, null, null),
    (23, 'Lúcia Helena Castro', null, date '1964-11-14', 'Feminino', 'Solteiro(a)', 'Bibliotecária',
     null, 'Helena Castro', null, null, null, null, null, null),
    (24, 'Fábio Júnior Nascimento', null, date '1993-12-01', 'Masculino', 'Solteiro(a)', 'Programador',
     'Miopia alta', 'Juliana Nascimento', null, null, null, null, null, null),
    (25, 'Joana D''Arc Rocha', null, date '1970-05-30', 'Feminino', 'Casado(a)', 'Cabeleireira',
     null, 'Joana Rocha', null, null, null, null, null, null),
    (26, 'Úrsula Vasconcelos', null, date '1981-03-16', 'Feminino', 'Divorciado(a)', 'Psicóloga',
     null, 'Iara Vasconcelos', null, null, 'ursula.v@exemplo.com.br', null, null, null),
    (27, 'Gabriel Henrique Martins', null, date '2008-09-09', 'Masculino', 'Solteiro(a)', 'Estudante',
     null, 'Simone Martins', null, null, null, null, null, null),
    (28, 'Rosângela Dias Coelho', null, date '1959-06-05', 'Feminino', 'Casado(a)', 'Comerciante',
     'Diabetes mellitus tipo 2; retinopatia diabética', 'Dalva Dias', null, null, null, null, null,
     null),
    (29, 'Heitor Miguel Azevedo', null, date '2020-01-18', 'Masculino', '', '',
     null, 'Bianca Azevedo', null, null, null, null, null, 'Estrabismo; acompanhamento semestral.'),
    (30, 'Irene Gomes', null, date '1939-10-20', 'Feminino', 'Viúvo(a)', 'Aposentada',
     'Catarata; marca-passo cardíaco', 'Isaura Gomes', null, null, null, null, null, null),
    (31, 'Alexandre Vieira Campos', 'Alexa Campos', date '1997-02-02', 'Feminino', 'Solteiro(a)',
     'Fotógrafa', null, 'Vera Vieira', null, null, 'alexa.campos@exemplo.com.br', 'Instagram',
     '@alexacampos', null),
    -- Names spelt two ways that sound alike: the phonetic search finds both.
    (32, 'Thaís Ribeiro Alves', null, date '1992-08-14', 'Feminino', 'Casado(a)', 'Dentista',
     null, 'Regina Ribeiro', null, null, 'thais.alves@exemplo.com.br', null, null, null),
    (33, 'Taís Moura Campos', null, date '1985-01-09', 'Feminino', 'Solteiro(a)', 'Arquiteta',
     'Olho seco', 'Sandra Moura', null, null, null, null, null, null),
    (34, 'Felipe Andrade Costa', null, date '1978-06-03', 'Masculino', 'Casado(a)', 'Eletricista',
     null, 'Marlene Andrade', null, null, null, null, null, null),
    (35, 'Filipe Mendes Rocha', null, date '2003-11-27', 'Masculino', 'Solteiro(a)', 'Estudante',
     'Miopia', 'Cristiane Mendes', null, null, null, 'Instagram', '@filipe.mr', null)
) as p (n, nome, nome_social, nascimento, sexo, estado_civil, profissao, hpp, mae, cep, endereco,
        email, rede, rede_endereco, obs)
order by p.n;

commit;
