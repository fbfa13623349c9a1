#!/usr/bin/python3
# Writes amount-words-ru.tsv: amounts and their Russian spelling as python3-num2words gives it
# (first letter upper-cased, the comma removed). Run by hand; the tests only read the table.
import random
from decimal import Decimal
from num2words import num2words

amounts = ['0']
amounts += [str(n) for n in range(1, 26)]
amounts += [str(n) for n in range(101, 126)]
# Endings 1, 2 to 4, 5 to 9 and 11 to 19 in every group of three digits.
for level in range(5):
    scale = 1000 ** level
    for ending in (1, 2, 3, 4, 5, 7, 9, 11, 12, 14, 15, 19, 21, 22, 25, 101, 111, 342, 999):
        amounts.append(str(ending * scale))
        amounts.append(str(ending * scale + 3))
# Round thousands, millions, billions and trillions.
for level in range(1, 5):
    for lead in (1, 2, 5, 10, 20, 100, 500):
        amounts.append(str(lead * 1000 ** level))
# Kopecks 0 to 99.
for kopecks in range(100):
    amounts.append('%d.%02d' % (kopecks % 7 + 1, kopecks))
# Fifteen-digit amounts.
rng = random.Random(60)
amounts.append('999999999999999.99')
for _ in range(30):
    amounts.append('%d.%02d' % (rng.randrange(10 ** 14, 10 ** 15), rng.randrange(100)))

seen = set()
with open(__file__.rsplit('/', 1)[0] + '/amount-words-ru.tsv', 'w', encoding='utf-8') as out:
    for amount in amounts:
        if amount in seen:
            continue
        seen.add(amount)
        words = num2words(Decimal(amount), lang='ru', to='currency', currency='RUB')
        words = words.replace(',', '')
        out.write('%s\t%s\n' % (amount, words[0].upper() + words[1:]))
