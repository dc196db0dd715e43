-- The first letter of the phonetic code loses its accents (Â→A, É→E, Ç→C), as the client
-- computes it when it searches, so that "Angela" finds "Ângela". Any Unicode blank (the
-- non-breaking space of a pasted name among them) separates the words of a name. The stored
-- codes are computed again.
create or replace function public.soundex_ptbr(word text) returns text
language plpgsql immutable parallel safe
as $$
declare
    first text;
    rest bytea;
    code text := '';
    last_digit text := '';
    digit text;
    b int;
begin
    if word is null then
        return null;
    end if;
    if word = '' then
        return '0000';
    end if;
    -- ICU's root locale: the same case mapping on every database, whatever its own locale.
    -- The canonical decomposition puts the base letter first and its accents after it.
    first := left(normalize(upper(left(word, 1) collate "und-x-icu"), NFD), 1);
    rest := convert_to(substr(word, 2), 'UTF8');
    for i in 0 .. length(rest) - 1 loop
        exit when length(code) >= 3;
        b := get_byte(rest, i);
        if b >= 97 and b <= 122 then
            b := b - 32;
        end if;
        digit := case chr(b)
            when 'B' then '1' when 'F' then '1' when 'P' then '1' when 'V' then '1'
            when 'C' then '2' when 'G' then '2' when 'J' then '2' when 'K' then '2'
            when 'Q' then '2' when 'S' then '2' when 'X' then '2' when 'Z' then '2'
            when 'D' then '3' when 'T' then '3'
            when 'L' then '4'
            when 'M' then '5' when 'N' then '5'
            when 'R' then '6'
            when 'H' then 'h' when 'W' then 'h' when 'Y' then 'h'
            else ''
        end;
        if digit = 'h' then
            continue;
        end if;
        if digit <> '' and digit <> last_digit then
            code := code || digit;
        end if;
        last_digit := digit;
    end loop;
    return first || rpad(code, 3, '0');
end
$$;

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
