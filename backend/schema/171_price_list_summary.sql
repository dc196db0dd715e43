-- The local copy's start-up update asks what changed before asking for rows: per price table,
-- how many procedures it has and when the newest of them changed. With nothing changed, this one
-- small reply is all it reads.
create or replace view public.plano_de_saude_procedimentos_resumo with (security_invoker = true) as
    select plano_de_saude_tabela_id, count(*) as count, max(updated_at) as updated_at
    from public.plano_de_saude_procedimentos
    group by plano_de_saude_tabela_id;

revoke all on public.plano_de_saude_procedimentos_resumo from anon, public;
grant select on public.plano_de_saude_procedimentos_resumo to authenticated;

-- Each price table's figures from the index alone.
create index if not exists plano_de_saude_procedimentos_tabela_updated_at
    on public.plano_de_saude_procedimentos (plano_de_saude_tabela_id, updated_at);
