-- A large price list for scripts/benchmark-localdb: 23 plans x 3 price tables x 2,000
-- procedures (138,000). Their times are spread over the past year as a clinic's would be, one
-- procedure per minute, so that the newest second holds one row; the replica role keeps the
-- set_updated_at triggers from stamping every row with the same second.
set session_replication_role = replica;
begin;

insert into public.plano_de_saude (nome, updated_at)
select 'Plano ' || n, now() - interval '400 days'
from generate_series(1, 23) n;

insert into public.plano_de_saude_tabelas (plano_de_saude_id, descricao, updated_at)
select p.id, 'Tabela ' || t, now() - interval '300 days'
from public.plano_de_saude p cross join generate_series(1, 3) t;

insert into public.plano_de_saude_procedimentos
    (plano_de_saude_tabela_id, descricao, codigo_tuss, custo, fator, numero_auxiliares, ordem,
     porte_anestesico, tipo_procedimento, porte, quantidade, valor, co, faturar_guia,
     repasse_fixo, updated_at)
select t.id, 'Procedimento ' || n || ' da tabela ' || t.id, (10000000 + n)::text, 0, 1, n % 3, n,
       (n % 4)::text, 'Exame', '2A', 1, 50 + n % 900, null, n % 2 = 0, null,
       date_trunc('second', now()) - row_number() over (order by t.id, n) * interval '1 minute'
from public.plano_de_saude_tabelas t cross join generate_series(1, 2000) n;

commit;

-- Settled as a clinic's long-standing tables are: until autovacuum first passes (a minute or
-- more after the load) every page of the list costs the back end about four times as much,
-- and a run would time the database's first visit instead of the program.
vacuum analyze public.plano_de_saude, public.plano_de_saude_tabelas,
    public.plano_de_saude_procedimentos;
