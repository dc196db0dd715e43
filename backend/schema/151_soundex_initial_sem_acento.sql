-- The first letter of the phonetic code loses its accents (Â→A, É→E, Ç→C), as the client
-- computes it when it searches, so that "Angela" finds "Ângela". Any Unicode blank (the
-- non-breaking space of a pasted name among them) separates the words of a name. The stored
-- codes are computed again.

-- The code as before, whose first character keeps its accents, becomes the inner step.
alter function public.soundex_ptbr(text) rename to soundex_ptbr_inicial_acentuada;

-- The canonical decomposition puts the base letter first and its accents after it; the three
-- digits end the code.
create function public.soundex_ptbr(word text) returns text
language sql immutable parallel safe
as $$
    select left(normalize(left(codigo, 1), NFD), 1) || right(codigo, 3)
      from public.soundex_ptbr_inicial_acentuada(word) as codigo
$$;
revoke all on function public.soundex_ptbr(text) from anon, public;
grant execute on function public.soundex_ptbr(text) to authenticated;

-- Codes of a patient's name: first word, second word, and the last word of a name with three
-- or more words (so that surnames are found); blanks in a row make no empty word.
create or replace function public.set_nome_partes() returns trigger
language plpgsql
as $$
declare
    words text[];
    n int;
begin
    words := array_remove(regexp_split_to_array(coalesce(new.nome, ''),
        '[\s\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+'), '');
    n := coalesce(array_length(words, 1), 0);
    new.nome_parte1 := case when n >= 1 then public.soundex_ptbr(words[1]) end;
    new.nome_parte2 := case when n >= 2 then public.soundex_ptbr(words[2]) end;
    new.nome_parte3 := case when n >= 3 then public.soundex_ptbr(words[n]) end;
    return new;
end
$$;

update public.pacientes set nome = nome;
