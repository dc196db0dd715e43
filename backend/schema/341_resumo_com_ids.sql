-- The local copy's check also compares each price table's ids: the md5 of its procedures' ids in
-- order, joined by ",", which the program computes the same way over the file. Equal counts and
-- an equal newest time do not make equal rows: a procedure deleted on the back end while the copy
-- read, and another written with an older time, leave both as they were, and the file would keep
-- the one and lack the other for good.
create or replace view public.plano_de_saude_procedimentos_resumo with (security_invoker = true) as
    select plano_de_saude_tabela_id, count(*) as count, max(updated_at) as updated_at,
           md5(string_agg(id::text, ',' order by id)) as ids
    from public.plano_de_saude_procedimentos
    group by plano_de_saude_tabela_id;
