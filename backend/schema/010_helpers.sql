-- Values the back end computes for the client.

-- Phonetic code of one word, the same the client computes when it searches: the first
-- character is kept whole (an ASCII letter upper-cased), the following bytes of the UTF-8 text
-- are coded B F P V=1, C G J K Q S X Z=2, D T=3, L=4, M N=5, R=6; H W Y leave the last digit
-- remembered, any other byte clears it; three digits at most, padded with "0".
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
    first := left(word, 1);
    if ascii(first) between 97 and 122 then
        first := upper(first);
    end if;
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
    words := array_remove(regexp_split_to_array(coalesce(new.nome, ''), '\s+'), '');
    n := coalesce(array_length(words, 1), 0);
    new.nome_parte1 := case when n >= 1 then public.soundex_ptbr(words[1]) end;
    new.nome_parte2 := case when n >= 2 then public.soundex_ptbr(words[2]) end;
    new.nome_parte3 := case when n >= 3 then public.soundex_ptbr(words[n]) end;
    return new;
end
$$;

-- The local copy of the price tables asks for rows changed since its newest updated_at, read to
-- the second; stored fractions would make a row equal to that second look newer.
create or replace function public.set_updated_at() returns trigger
language plpgsql
as $$
begin
    new.updated_at := date_trunc('second', now());
    return new;
end
$$;

-- The client sends 0 for "no reference" in the reference columns named as trigger arguments.
create or replace function public.zero_to_null() returns trigger
language plpgsql
as $$
declare
    col text;
begin
    foreach col in array tg_argv loop
        if (to_jsonb(new) ->> col) = '0' then
            new := jsonb_populate_record(new, jsonb_build_object(col, null));
        end if;
    end loop;
    return new;
end
$$;
