-- Names are searched without their accents: "Goncalves" finds "Gonçalves" by its phonetic
-- codes and "Angela" finds "Ângela" in the full-text search. One fold serves both, and the
-- client folds what is typed the same way. The stored codes and search words are computed
-- again.

-- The canonical decomposition puts the base letter first and its accents after it as
-- combining marks (U+0300 to U+036F), which are dropped; the rest is composed again.
create function public.sem_acentos(texto text) returns text
language sql immutable strict parallel safe
as $$
    select normalize(regexp_replace(normalize(texto, NFD), '[\u0300-\u036f]', '', 'g'), NFC)
$$;
revoke all on function public.sem_acentos(text) from anon, public;
grant execute on function public.sem_acentos(text) to authenticated;

-- The whole word is folded before it is coded ("Gonçalves" G524, as "Goncalves").
create or replace function public.soundex_ptbr(word text) returns text
language sql immutable parallel safe
as $$
    select left(normalize(left(codigo, 1), NFD), 1) || right(codigo, 3)
      from public.soundex_ptbr_inicial_acentuada(public.sem_acentos(word)) as codigo
$$;

-- A generated column's expression cannot be changed in place: the column and its index are
-- made again from the folded name.
alter table public.pacientes drop column search_data;
alter table public.pacientes add column search_data tsvector
    generated always as (to_tsvector('english', public.sem_acentos(coalesce(nome, '')))) stored;
create index on public.pacientes using gin (search_data);

update public.pacientes set nome = nome;
