-- A large clinic for measuring the stand-in: 40 agendas with their hours and extra slots,
-- 20,000 patients and 200,000 appointments spread over the year before and the year after
-- today. Names are drawn from common Brazilian first names and surnames, so the phonetic
-- search meets the crowded codes a real register has. Random but repeatable.
set client_encoding = 'UTF8';
begin;
select setseed(0.42);

insert into public.agendamentos_tipos (tipo_procedimento, cor, descricao, ordem)
select 'Consulta', c, d, o
from (values ('clYellow', 'Consulta', 1), ('clAqua', 'Retorno', 2), ('clLime', 'Exames', 3),
             ('clFuchsia', 'Avaliação pré-operatória', 4), ('clSilver', 'Cortesia', 5)) t (c, d, o);

insert into public.agendas (profissional_nome, profissional_numero_conselho, profissional_conselho,
                            ativo, ordem)
select 'Profissional ' || n, (100000 + n)::text, 'CRM-SP', n <= 36, n
from generate_series(1, 40) n;

insert into public.agendas_horarios (agendas, inicio, horario_inicial, horario_final,
    segunda_inicial, segunda_final, segunda_intervalo, terca_inicial, terca_final, terca_intervalo,
    quarta_inicial, quarta_final, quarta_intervalo, quinta_inicial, quinta_final, quinta_intervalo,
    sexta_inicial, sexta_final, sexta_intervalo)
select a.id, current_date - 800 + 400 * k, '08:00', '18:00',
       '08:00', '18:00', 15, '08:00', '18:00', 15, '08:00', '18:00', 15, '08:00', '18:00', 15,
       '08:00', '12:00', 20
from public.agendas a, generate_series(0, 1) k;

-- A few extra slots per agenda and month.
insert into public.agendas_horarios_extras (agenda_id, data, horario)
select a.id, current_date - 365 + (random() * 730)::int, '18:00'::time + (random() * 4)::int * interval '15 minutes'
from public.agendas a, generate_series(1, 60);

create temporary table nomes (nome text, n int) on commit drop;
insert into nomes
select nome, row_number() over () from unnest(array[
    'Maria', 'José', 'Ana', 'João', 'Antônio', 'Francisca', 'Carlos', 'Paulo', 'Pedro', 'Lucas',
    'Luiz', 'Marcos', 'Luís', 'Gabriel', 'Rafael', 'Adriana', 'Juliana', 'Márcia', 'Fernanda',
    'Patrícia', 'Aline', 'Sandra', 'Camila', 'Amanda', 'Bruna', 'Jéssica', 'Letícia', 'Júlia',
    'Luciana', 'Vanessa', 'Mariana', 'Gabriela', 'Vera', 'Vitória', 'Larissa', 'Cláudia',
    'Beatriz', 'Luana', 'Rita', 'Sônia', 'Renata', 'Eliane', 'Sebastião', 'Raimundo', 'Daniel',
    'Marcelo', 'Bruno', 'Eduardo', 'Felipe', 'Rodrigo', 'Manoel', 'Mateus', 'André', 'Fernando',
    'Fábio', 'Leonardo', 'Gustavo', 'Guilherme', 'Leandro', 'Tiago', 'Anderson', 'Ricardo']) nome;
create temporary table sobrenomes (sobrenome text, n int) on commit drop;
insert into sobrenomes
select s, row_number() over () from unnest(array[
    'Silva', 'Santos', 'Oliveira', 'Souza', 'Rodrigues', 'Ferreira', 'Alves', 'Pereira', 'Lima',
    'Gomes', 'Costa', 'Ribeiro', 'Martins', 'Carvalho', 'Almeida', 'Lopes', 'Soares', 'Fernandes',
    'Vieira', 'Barbosa', 'Rocha', 'Dias', 'Nascimento', 'Andrade', 'Moreira', 'Nunes', 'Marques',
    'Machado', 'Mendes', 'Freitas', 'Cardoso', 'Ramos', 'Gonçalves', 'Santana', 'Teixeira',
    'Araújo', 'Pinto', 'Cavalcanti', 'Monteiro', 'Moura', 'Batista', 'Guimarães', 'Brandão']) s;

insert into public.pacientes (nome, telefone_celular, data_nascimento, sexo)
select n.nome || ' ' || s1.sobrenome || case when i % 3 = 0 then '' else ' ' || s2.sobrenome end,
       '(11) 9' || lpad((i * 7919 % 100000000)::text, 8, '0'),
       date '1940-01-01' + (random() * 29000)::int,
       case when i % 2 = 0 then 'Feminino' else 'Masculino' end
from (select i, 1 + (random() * 61)::int a, 1 + (random() * 42)::int b, 1 + (random() * 42)::int c
      from generate_series(1, 20000) i) r
join nomes n on n.n = r.a
join sobrenomes s1 on s1.n = r.b
join sobrenomes s2 on s2.n = r.c;

-- Appointments in 15-minute steps of the day; about one in twenty deleted.
insert into public.agendamentos (paciente_id, paciente_nome, date, horario, agenda_id,
                                 agendamento_tipo, situacao_atendimento, deleted_at)
select p.id, p.nome, r.dia, '08:00'::time + r.passo * interval '15 minutes', r.agenda,
       r.tipo, 'Agendado', case when r.apagado then now() end
from (select current_date - 365 + (random() * 730)::int as dia,
             (random() * 39)::int as passo,
             (select min(id) from public.agendas) + (random() * 39)::int as agenda,
             (select min(id) from public.agendamentos_tipos) + (random() * 4)::int as tipo,
             1 + (random() * 19999)::int as paciente,
             random() < 0.05 as apagado
      from generate_series(1, 200000)) r
join (select id, nome, row_number() over (order by id) as n from public.pacientes) p
  on p.n = r.paciente;

commit;
analyze;
