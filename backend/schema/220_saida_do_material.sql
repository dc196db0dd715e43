-- A surgery material and its "Uso em cirurgia" exit stand or fall together: one exit per
-- material at most (a second one, from a double click or a retry, answers 409), and a material
-- or surgery deleted takes its exit along, so the stock gets its packages back. A surgery keeps
-- one operative row; a second one answers 409 too.

-- Databases from before these rules may hold doubles. The sheet always showed the last
-- operative row of a surgery, so that one stays; of an exit given twice the first stays and the
-- others, which took the packages a second time, go.
delete from public.cirurgia_dados d
 using public.cirurgia_dados mais_nova
 where mais_nova.cirurgia_id = d.cirurgia_id and mais_nova.id > d.id;
delete from public.produtos_saida s
 using public.produtos_saida primeira
 where primeira.cirurgia_produto_id = s.cirurgia_produto_id and primeira.id < s.id;

alter table public.cirurgia_dados
    add constraint cirurgia_dados_cirurgia_id_key unique (cirurgia_id);

alter table public.produtos_saida
    add constraint produtos_saida_cirurgia_produto_id_key unique (cirurgia_produto_id),
    drop constraint produtos_saida_cirurgia_produto_id_fkey,
    add constraint produtos_saida_cirurgia_produto_id_fkey
        foreign key (cirurgia_produto_id) references public.cirurgia_produtos (id)
        on delete cascade,
    drop constraint produtos_saida_cirurgia_id_fkey,
    add constraint produtos_saida_cirurgia_id_fkey
        foreign key (cirurgia_id) references public.cirurgias (id) on delete cascade;

-- The unique key indexes the column already.
drop index if exists public.produtos_saida_cirurgia_produto_id_idx;
